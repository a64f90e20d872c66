// Real terminals on a virtual X display: see x_display.h.
#include "tests/terminal/support/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

pid_t spawn(std::vector<std::string> words, std::vector<std::string> environment, int keep_fd) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keep_fd) close(fd);
        setpgid(0, 0);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

std::string x_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

XDisplay::XDisplay() {
    char folder[] = "/tmp/zoqdox-x-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    const std::string xvfb = x_program("Xvfb");
    if (xvfb.empty()) return;
    // Xvfb writes the display it took to the descriptor once it is ready.
    int ready[2];
    if (pipe(ready) != 0) return;
    server_ = spawn(
        {xvfb, "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {},
        ready[1]);
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    std::string display;
    char buffer[32];
    ssize_t n = 0;
    while (display.find('\n') == std::string::npos && poll(&p, 1, 10000) == 1 &&
           (n = read(ready[0], buffer, sizeof buffer)) > 0)
        display.append(buffer, static_cast<size_t>(n));
    close(ready[0]);
    if (display.find('\n') != std::string::npos) name_ = ":" + display.substr(0, display.find('\n'));
}

XDisplay::~XDisplay() {
    for (const pid_t pid : started_) x_end(pid);
    x_end(server_);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

pid_t XDisplay::start(std::vector<std::string> words, const std::vector<std::string>& environment) {
    std::vector<std::string> env = {"DISPLAY=" + name_, "PATH=/usr/bin:/bin", "HOME=" + folder_,
                                    "LANG=C.UTF-8"};
    env.insert(env.end(), environment.begin(), environment.end());
    const pid_t pid = spawn(std::move(words), std::move(env), -1);
    if (pid > 0) started_.push_back(pid);
    return pid;
}

int XDisplay::run(std::vector<std::string> words, int timeout_ms) {
    const pid_t pid = start(std::move(words));
    if (pid <= 0) return -1;
    int status = 0;
    const bool ended = x_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout_ms);
    started_.erase(std::remove(started_.begin(), started_.end(), pid), started_.end());
    if (!ended) {
        x_end(pid);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void x_end(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool x_until(const std::function<bool()>& done, int timeout_ms) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool x_terminal_size(pid_t pid, int* rows, int* columns) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) return false;
    winsize size{};
    const bool read = ioctl(fd, TIOCGWINSZ, &size) == 0;
    close(fd);
    if (!read) return false;
    *rows = size.ws_row;
    *columns = size.ws_col;
    return true;
}
