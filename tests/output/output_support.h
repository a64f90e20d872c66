// Helpers of the output tests: a screen that shows whether an area came back,
// a fresh current directory per test, files read back, and a run of the
// export in a child process, for faults that must not leak into other tests
// (resource limits, another user) or that could hang (a FIFO).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "output/export.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/system.h"

// Every cell a different character and attribute, so any cell not put back
// shows.
inline void paint_pattern() {
    for (uint16_t i = 0; i < kScreenBytes; ++i) vmem_write(i, static_cast<uint8_t>(i * 7 + i / 160));
}

// Characters of row from column first to last, 1-based and inclusive.
inline std::string screen_text(int row, int first, int last) {
    return headless_row_bytes(row).substr(static_cast<size_t>(first - 1),
                                          static_cast<size_t>(last - first + 1));
}

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::set<std::string> directory_names(const std::string& dir = ".") {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// Each test runs in a fresh temporary directory, its current directory.
class InTempDir : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zoqdox-out.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string dir_;
    std::filesystem::path previous_;
};

// What a run of export_ascii in a child process came to.
struct ChildExport {
    bool finished = false;  // the child reported back within the bound
    bool prepared = false;  // prepare succeeded, so the export ran
    bool ended = false;     // the export returned or took an exit
    int status = -1;
    bool out_of_keys = false;
    bool saw_done = false;  // "All done" was on the screen at a key wait
    std::string first_row;
};

namespace child_detail {
struct Report {
    int prepared, ended, status, out_of_keys, saw_done;
    char first_row[80];
};
}  // namespace child_detail

// Forks; the child runs prepare and, when it answers true, the export on the
// headless system as the parent set it up, and reports. A child that does not
// report within bound_ms is killed.
inline ChildExport export_in_child(const std::function<bool()>& prepare, int bound_ms = 5000) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (!prepare()) {
            const child_detail::Report failed{};
            const ssize_t ignored = write(fds[1], &failed, sizeof failed);
            (void)ignored;
            _exit(0);
        }
        static bool saw_done = false;
        headless_on_read(
            [](size_t) { saw_done |= headless_row_bytes(15).find("All done") != std::string::npos; });
        const RunResult r = run_step(export_ascii);
        child_detail::Report report{1, r.ended, r.status, r.out_of_keys, saw_done, {}};
        headless_row_bytes(1).copy(report.first_row, sizeof report.first_row);
        const ssize_t ignored = write(fds[1], &report, sizeof report);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    ChildExport out;
    pollfd p{fds[0], POLLIN, 0};
    child_detail::Report report{};
    if (pid > 0 && poll(&p, 1, bound_ms) == 1 && read(fds[0], &report, sizeof report) == sizeof report) {
        out = {true,
               report.prepared != 0,
               report.ended != 0,
               report.status,
               report.out_of_keys != 0,
               report.saw_done != 0,
               std::string(report.first_row, sizeof report.first_row)};
    }
    close(fds[0]);
    if (pid > 0) {
        if (!out.finished) kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return out;
}
