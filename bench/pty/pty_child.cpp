// Pseudo-terminal children: spawn, feed, read, and tell when they are idle
// from their thread states in /proc and their CPU-time clock.
#include "bench/pty/pty_child.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace {

constexpr int kQuietMs = 50;

// Reads what is there within timeout_ms; 1 when bytes came, 0 when none
// came, -1 at the end of the program's output.
int read_some(PtyChild& child, int timeout_ms, size_t* count) {
    pollfd p{child.master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return 0;
    char buffer[65536];
    const ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n <= 0) return -1;
    child.last_byte_ns = pty_now_ns();
    child.output.append(buffer, static_cast<size_t>(n));
    *count += static_cast<size_t>(n);
    return 1;
}

// 1 when every thread of the program is asleep (state S).
int all_asleep(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (tasks == nullptr) return 0;
    int asleep = 1;
    while (dirent* t = readdir(tasks)) {
        if (t->d_name[0] == '.') continue;
        std::ifstream stat(dir + "/" + t->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'S') asleep = 0;
    }
    closedir(tasks);
    return asleep;
}

}  // namespace

int pty_spawn(PtyChild& child, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child.spawned_ns = pty_now_ns();
    const pid_t pid = forkpty(&child.master, nullptr, nullptr, &size);
    if (pid < 0) return 0;
    if (pid == 0) {
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    child.pid = pid;
    return 1;
}

void pty_send(PtyChild& child, const std::string& bytes) {
    child.cpu_at_send = pty_cpu_ns(child);
    child.sent_ns = pty_now_ns();
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(child.master, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

uint64_t pty_cpu_ns(const PtyChild& child) {
    // The process's own CPU-time clock: the scheduler's run time in
    // nanoseconds, which /proc's tick counts are far too coarse for.
    clockid_t clock = 0;
    timespec t{};
    if (clock_getcpuclockid(child.pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

int64_t pty_now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

long pty_status_kib(const PtyChild& child, const std::string& field) {
    // Read from the live process: the rusage of a waited child would also
    // count the memory of this program it was forked from.
    std::ifstream status("/proc/" + std::to_string(child.pid) + "/status");
    const std::string name = field + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) return std::strtol(line.c_str() + name.size(), nullptr, 10);
    return -1;
}

size_t pty_settle(PtyChild& child, bool need_output) {
    size_t count = 0;
    uint64_t last_cpu = child.cpu_at_send;
    // A program that never acts, or never comes to rest, is given up on
    // after a few hundred spells.
    for (int idle = 0, spells = 0; idle < 200 && spells < 400; ++spells) {
        const size_t before = count;
        const int got = read_some(child, kQuietMs, &count);
        if (got < 0) {
            child.exited = true;
            return count;
        }
        if (got > 0 && before == 0) child.first_byte_ns = child.last_byte_ns;
        const uint64_t cpu = pty_cpu_ns(child);
        // Done: it has acted (written, or at least run since the key), and
        // now sleeps without writing or running through a whole quiet spell.
        const bool acted = count > 0 || (!need_output && cpu != child.cpu_at_send);
        if (got == 0 && acted && cpu == last_cpu && all_asleep(child.pid) == 1) return count;
        if (got == 0 && !acted) ++idle;
        last_cpu = cpu;
    }
    return count;
}

int pty_finish(PtyChild& child, const std::vector<std::string>& quit_keys) {
    for (size_t i = 0; i < quit_keys.size() && !child.exited; ++i) {
        pty_send(child, quit_keys[i]);
        if (i + 1 < quit_keys.size()) pty_settle(child, false);
    }
    int status = 0;
    for (int idle_polls = 0; idle_polls < 60;) {
        size_t count = 0;
        const int got = read_some(child, kQuietMs, &count);
        // The end of its output: it has closed the terminal and is exiting.
        if (waitpid(child.pid, &status, got < 0 ? 0 : WNOHANG) == child.pid) {
            close(child.master);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        idle_polls = got > 0 ? 0 : idle_polls + 1;
    }
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &status, 0);
    close(child.master);
    return -1;
}
