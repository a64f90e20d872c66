// zoqdox-ptybench: the reader and less side by side, each in an 80x25
// pseudo-terminal with TERM=xterm-256color and LANG=C.UTF-8, showing the same
// manual. It counts the bytes each writes to the terminal for start-up and
// for one Down, PgDn, End and Home (the reader enters its viewer from the
// menu first), and the processor time each uses in 5 s of idling. Prints a
// Markdown table; exits 0 when the reader meets its targets, 1 when not, 2
// when a program could not be run.
//
//   zoqdox-ptybench [--reader PATH] [--less PATH] [--manual PATH]
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/pty/pty_child.h"
#include "bench/pty/terminfo_keys.h"

namespace {

constexpr const char* kTerm = "xterm-256color";
constexpr int kIdleSeconds = 5;

struct Figures {
    size_t startup = 0, enter = 0, down = 0, page_down = 0, end = 0, home = 0, idle_bytes = 0;
    double startup_cpu_ms = 0, idle_cpu_ms = 0;
    bool tracking = false;  // all-motion mouse tracking switched on
    int status = -1;
};

std::vector<std::string> environment(const std::string& home) {
    return {"TERM=" + std::string(kTerm), "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + home,
            "LESSHISTFILE=-"};
}

// Reads for the idle window itself (the one fixed wait) and measures the
// processor time used in it.
void idle(PtyChild& child, Figures& f) {
    const uint64_t before = pty_cpu_ns(child);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kIdleSeconds);
    const size_t written = child.output.size();
    while (std::chrono::steady_clock::now() < until && !child.exited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    f.idle_cpu_ms = static_cast<double>(pty_cpu_ns(child) - before) / 1e6;
    pty_settle(child, false);
    f.idle_bytes = child.output.size() - written;
}

// Start-up, then each key in turn, then idling, then the keys that end it.
int measure(const std::vector<std::string>& argv, const std::string& home, const std::string& enter,
            const std::vector<std::string>& quit, Figures& f) {
    PtyChild child;
    if (pty_spawn(child, argv, environment(home)) == 0) return 0;
    f.startup = pty_settle(child, true);
    f.startup_cpu_ms = static_cast<double>(pty_cpu_ns(child)) / 1e6;
    if (!enter.empty()) {
        pty_send(child, enter);
        f.enter = pty_settle(child, false);
    }
    const std::pair<const char*, size_t*> keys[] = {
        {"kcud1", &f.down}, {"knp", &f.page_down}, {"kend", &f.end}, {"khome", &f.home}};
    for (const auto& [cap, figure] : keys) {
        pty_send(child, terminfo_string(cap));
        *figure = pty_settle(child, false);
    }
    idle(child, f);
    f.tracking = child.output.find("\x1b[?1003h") != std::string::npos;
    f.status = pty_finish(child, quit);
    return f.status == 127 ? 0 : 1;  // 127: it could not be started
}

std::string ratio(size_t ours, size_t theirs) {
    if (theirs == 0) return "-";
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", static_cast<double>(ours) / static_cast<double>(theirs));
    return out;
}

void row(const char* step, size_t ours, size_t theirs, bool compare, const char* target, const char* met) {
    std::printf("| %s | %zu | %s | %s | %s | %s |\n", step, ours, compare ? std::to_string(theirs).c_str() : "-",
                compare ? ratio(ours, theirs).c_str() : "-", target, met);
}

std::string argument(int argc, char** argv, const char* name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string reader = argument(argc, argv, "--reader", ZOQDOX_BINARY_DIR "/zoqdox");
    const std::string less = argument(argc, argv, "--less", "/usr/bin/less");
    const std::string manual = argument(argc, argv, "--manual", ZOQDOX_MANUAL_PATH);
    if (terminfo_load(kTerm) == 0) {
        std::fprintf(stderr, "zoqdox-ptybench: no terminfo entry for %s\n", kTerm);
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zoqdox-ptybench.XXXXXX").string();
    char* home = mkdtemp(pattern.data());
    if (home == nullptr || chdir(home) != 0) return 2;
    Figures ours, theirs;
    const bool ran = measure({reader}, home, "\r", {"\x1b", "\x1b", "x"}, ours) == 1 &&
                     measure({less, manual}, home, "", {"q"}, theirs) == 1;
    rmdir(home);
    if (!ran) {
        std::fprintf(stderr, "zoqdox-ptybench: cannot run %s or %s\n", reader.c_str(), less.c_str());
        return 2;
    }
    const bool down_ok = static_cast<double>(ours.down) <= 1.3 * static_cast<double>(theirs.down);
    const bool page_ok = ours.page_down <= theirs.page_down;
    const bool idle_ok = ours.idle_cpu_ms < 10.0;
    std::printf("| Step | zoqdox bytes | less bytes | zoqdox / less | target | met |\n");
    std::printf("|---|---:|---:|---:|---|---|\n");
    row("start-up to the first full screen", ours.startup, theirs.startup, true, "", "");
    row("Enter: menu to viewer", ours.enter, 0, false, "", "");
    row("Down", ours.down, theirs.down, true, "at most 1.3 x less", down_ok ? "yes" : "NO");
    row("PgDn", ours.page_down, theirs.page_down, true, "at most less", page_ok ? "yes" : "NO");
    row("End", ours.end, theirs.end, true, "", "");
    row("Home", ours.home, theirs.home, true, "", "");
    std::printf("| start-up: processor time | %.2f ms | %.2f ms | | | |\n", ours.startup_cpu_ms,
                theirs.startup_cpu_ms);
    std::printf("| idle %d s: processor time | %.2f ms | %.2f ms | | under 10 ms | %s |\n", kIdleSeconds,
                ours.idle_cpu_ms, theirs.idle_cpu_ms, idle_ok ? "yes" : "NO");
    std::printf("| idle %d s: bytes written | %zu | %zu | | | |\n", kIdleSeconds, ours.idle_bytes, theirs.idle_bytes);
    std::printf("\nzoqdox: all-motion mouse tracking %s; exit status %d. less: exit status %d.\n",
                ours.tracking ? "on" : "OFF", ours.status, theirs.status);
    return down_ok && page_ok && idle_ok && ours.tracking ? 0 : 1;
}
