// The request to grow in a real xterm on a virtual X display (Xvfb): an
// xterm that allows window operations grows from 80x24 to 80x25 when the
// reader starts in it, and the reader goes on. Skipped where Xvfb or xterm
// is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string in_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

pid_t spawn(std::vector<std::string> words, const std::vector<std::string>& environment, int keep_fd = -1) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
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

void end(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool until(const std::function<bool()>& done, int timeout_ms) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The rows of the terminal the process pid has as its standard input.
int rows_of(pid_t pid) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) return -1;
    winsize size{};
    const int rows = ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_row : -1;
    close(fd);
    return rows;
}

}  // namespace

TEST(XtermOnXvfb, AnXtermThatAllowsWindowOperationsGrowsToTheScreen) {
    const std::string xvfb = in_path("Xvfb");
    const std::string xterm = in_path("xterm");
    if (xvfb.empty() || xterm.empty()) GTEST_SKIP() << "needs Xvfb and xterm";
    char name[] = "/tmp/zoqdox-xterm-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;

    // Xvfb writes the display it took to the descriptor once it is ready.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t server = spawn(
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
    if (display.find('\n') == std::string::npos) {
        end(server);
        FAIL() << "Xvfb did not start";
    }
    display = ":" + display.substr(0, display.find('\n'));

    const std::string pid_file = dir + "/pid";
    const pid_t window =
        spawn({xterm, "-xrm", "XTerm*allowWindowOps: true", "-geometry", "80x24", "-e", "/bin/sh", "-c",
               "echo $$ > '" + pid_file + "'; exec " ZOQDOX_BINARY_DIR "/zoqdox"},
              {"DISPLAY=" + display, "PATH=/usr/bin:/bin", "HOME=" + dir, "LANG=C.UTF-8"});
    pid_t reader = -1;
    EXPECT_TRUE(until(
        [&] {
            std::ifstream(pid_file) >> reader;
            return reader > 0;
        },
        10000))
        << "xterm did not start the reader";
    if (reader > 0) {
        EXPECT_TRUE(until([&] { return rows_of(reader) == 25; }, 5000))
            << "the terminal did not grow: " << rows_of(reader) << " rows";
        EXPECT_EQ(kill(reader, 0), 0) << "the reader goes on";
        kill(reader, SIGTERM);
    }
    end(window);
    end(server);
    std::filesystem::remove_all(dir);
}
