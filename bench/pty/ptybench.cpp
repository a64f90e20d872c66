// zoqdox-ptybench: the reader and less side by side, each in an 80x25
// pseudo-terminal with TERM=xterm-256color and LANG=C.UTF-8, showing the same
// manual. It counts the bytes each writes to the terminal for start-up and
// for one Down, PgDn, End and Home (the reader enters its viewer from the
// menu first), and the processor time each uses in 5 s of idling. Prints a
// Markdown table; exits 0 when the reader meets its targets, 1 when not, 2
// when a program could not be run.
//
//   zoqdox-ptybench [--reader PATH] [--less PATH] [--manual PATH] [--dump DIR]
//
// --dump writes what each program wrote for each step to DIR/PROGRAM-STEP.out.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
std::string dump_dir;

// Keeps the bytes of one step for a look at what they are made of.
void dump(const std::string& program, const char* step, const std::string& bytes) {
    if (dump_dir.empty()) return;
    std::ofstream(dump_dir + "/" + program + "-" + step + ".out", std::ios::binary) << bytes;
}

// Settles and keeps the step's bytes.
size_t step(PtyChild& child, const std::string& program, const char* name, bool need_output) {
    const size_t from = child.output.size();
    const size_t count = pty_settle(child, need_output);
    dump(program, name, child.output.substr(from));
    return count;
}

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

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::string enter;                 // from the first screen to the document, if needed
    std::vector<std::string> moves;    // Down, PgDn, End, Home
    std::vector<std::string> quit;
};

const char* const kMoveNames[] = {"down", "pgdn", "end", "home"};

// Start-up, then each key in turn, then idling, then the keys that end it.
int measure(const Program& p, const std::string& home, Figures& f) {
    PtyChild child;
    if (pty_spawn(child, p.argv, environment(home)) == 0) return 0;
    f.startup = step(child, p.name, "startup", true);
    f.startup_cpu_ms = static_cast<double>(pty_cpu_ns(child)) / 1e6;
    if (!p.enter.empty()) {
        pty_send(child, p.enter);
        f.enter = step(child, p.name, "enter", false);
    }
    size_t* const figures[] = {&f.down, &f.page_down, &f.end, &f.home};
    for (size_t i = 0; i < 4; ++i) {
        pty_send(child, p.moves[i]);
        *figures[i] = step(child, p.name, kMoveNames[i], false);
    }
    idle(child, f);
    f.tracking = child.output.find("\x1b[?1003h") != std::string::npos;
    f.status = pty_finish(child, p.quit);
    return f.status == 127 ? 0 : 1;  // 127: it could not be started
}

std::string ratio(size_t ours, size_t theirs) {
    if (theirs == 0) return "-";
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", static_cast<double>(ours) / static_cast<double>(theirs));
    return out;
}

void row(const char* step, size_t ours, const size_t* theirs, const size_t* theirs_keys, const char* target,
         const char* met) {
    auto figure = [](const size_t* n) { return n == nullptr ? std::string("-") : std::to_string(*n); };
    std::printf("| %s | %zu | %s | %s | %s | %s | %s |\n", step, ours, figure(theirs).c_str(),
                theirs == nullptr ? "-" : ratio(ours, *theirs).c_str(), figure(theirs_keys).c_str(), target, met);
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
    dump_dir = argument(argc, argv, "--dump", "");
    if (terminfo_load(kTerm) == 0) {
        std::fprintf(stderr, "zoqdox-ptybench: no terminfo entry for %s\n", kTerm);
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zoqdox-ptybench.XXXXXX").string();
    char* home = mkdtemp(pattern.data());
    if (home == nullptr || chdir(home) != 0) return 2;
    const std::vector<std::string> keys = {terminfo_string("kcud1"), terminfo_string("knp"),
                                           terminfo_string("kend"), terminfo_string("khome")};
    const Program programs[] = {
        {"zoqdox", {reader}, "\r", keys, {"\x1b", "\x1b", "x"}},
        // less's own one-byte commands: given the arrow keys it also echoes
        // their bytes at its prompt, which would flatter the comparison.
        {"less", {less, manual}, "", {"j", "f", "G", "g"}, {"q"}},
        {"less-keys", {less, manual}, "", keys, {"q"}},
    };
    Figures ours, theirs, theirs_keys;
    const bool ran = measure(programs[0], home, ours) == 1 && measure(programs[1], home, theirs) == 1 &&
                     measure(programs[2], home, theirs_keys) == 1;
    rmdir(home);
    if (!ran) {
        std::fprintf(stderr, "zoqdox-ptybench: cannot run %s or %s\n", reader.c_str(), less.c_str());
        return 2;
    }
    const bool down_ok = static_cast<double>(ours.down) <= 1.3 * static_cast<double>(theirs.down);
    const bool page_ok = ours.page_down <= theirs.page_down;
    const bool idle_ok = ours.idle_cpu_ms < 10.0;
    std::printf("| Step | zoqdox | less | zoqdox / less | less, arrow keys | target | met |\n");
    std::printf("|---|---:|---:|---:|---:|---|---|\n");
    const Figures& t = theirs;
    const Figures& k = theirs_keys;
    row("bytes: start-up to the first full screen", ours.startup, &t.startup, &k.startup, "", "");
    row("bytes: Enter, menu to viewer", ours.enter, nullptr, nullptr, "", "");
    row("bytes: Down", ours.down, &t.down, &k.down, "at most 1.3 x less", down_ok ? "yes" : "NO");
    row("bytes: PgDn", ours.page_down, &t.page_down, &k.page_down, "at most less", page_ok ? "yes" : "NO");
    row("bytes: End", ours.end, &t.end, &k.end, "", "");
    row("bytes: Home", ours.home, &t.home, &k.home, "", "");
    row("bytes: idle 5 s", ours.idle_bytes, &t.idle_bytes, &k.idle_bytes, "", "");
    std::printf("| CPU: start-up | %.2f ms | %.2f ms | | %.2f ms | | |\n", ours.startup_cpu_ms, t.startup_cpu_ms,
                k.startup_cpu_ms);
    std::printf("| CPU: idle %d s | %.2f ms | %.2f ms | | %.2f ms | under 10 ms | %s |\n", kIdleSeconds,
                ours.idle_cpu_ms, t.idle_cpu_ms, k.idle_cpu_ms, idle_ok ? "yes" : "NO");
    std::printf("\nzoqdox: all-motion mouse tracking %s, exit status %d; less: exit status %d and %d.\n",
                ours.tracking ? "on" : "OFF", ours.status, t.status, k.status);
    return down_ok && page_ok && idle_ok && ours.tracking ? 0 : 1;
}
