// zoqdox-ptybench: the reader and less side by side, each in an 80x25
// pseudo-terminal with TERM=xterm-256color and LANG=C.UTF-8, showing the same
// manual. For start-up and for one Down, PgDn, End and Home (the reader
// enters its viewer from the menu first) it counts the bytes each writes to
// the terminal and times the step to its last byte; then the reader's first
// F2 (which loads the print library); it also takes the processor time each
// uses in 5 s of idling, its peak resident memory and, in a run of its own
// under strace, the system calls from start to exit.
// Every figure is the median of several runs, each run measuring the
// programs one after the other. Prints a Markdown table; exits 0 when the
// reader meets its targets, 1 when not, 2 when a program could not be run.
//
//   zoqdox-ptybench [--runs N] [--reader PATH] [--less PATH] [--manual PATH]
//                   [--dump DIR]
//
// --dump writes what each program wrote for each step of the first run to
// DIR/PROGRAM-STEP.out.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/pty/pty_child.h"
#include "bench/pty/terminfo_keys.h"

namespace {

constexpr const char* kTerm = "xterm-256color";
constexpr int kIdleSeconds = 5;
constexpr int kDefaultRuns = 7;
std::string dump_dir;  // empty: nothing kept

enum Step { kStartup, kEnter, kDown, kPageDown, kEnd, kHome, kPrint, kSteps };
const char* const kStepFiles[kSteps] = {"startup", "enter", "down", "pgdn", "end", "home", "f2"};

struct Figures {
    size_t bytes[kSteps] = {};
    double ms[kSteps] = {};        // to the step's last byte; NaN when it wrote none
    double first_ms[kSteps] = {};  // to its first byte; NaN when it wrote none
    double cpu_ms[kSteps] = {};    // processor time the step took; NaN when not taken
    size_t idle_bytes = 0;
    double idle_cpu_ms = 0, peak_kib = -1, own_kib = -1;
    double printed_peak_kib = std::nan("");  // VmHWM after the first F2
    double syscalls = std::nan("");          // from start to exit, under strace; NaN when not counted
    bool tracking = false;                   // all-motion mouse tracking switched on
    int status = -1;
};

// Keeps the bytes of one step for a look at what they are made of.
void dump(const std::string& program, Step s, const std::string& bytes) {
    if (dump_dir.empty()) return;
    std::ofstream(dump_dir + "/" + program + "-" + kStepFiles[s] + ".out", std::ios::binary) << bytes;
}

// Settles, counts the step's bytes and times it from from_ns to the arrival
// of its last byte.
void step(PtyChild& child, const std::string& program, Step s, bool need_output, int64_t from_ns,
          Figures& f) {
    const size_t from = child.output.size();
    const uint64_t cpu = s == kStartup ? 0 : child.cpu_at_send;
    f.bytes[s] = pty_settle(child, need_output);
    const bool wrote = f.bytes[s] > 0;
    f.ms[s] = wrote ? static_cast<double>(child.last_byte_ns - from_ns) / 1e6 : std::nan("");
    f.first_ms[s] = wrote ? static_cast<double>(child.first_byte_ns - from_ns) / 1e6 : std::nan("");
    f.cpu_ms[s] = static_cast<double>(pty_cpu_ns(child) - cpu) / 1e6;
    dump(program, s, child.output.substr(from));
}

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
    std::string enter;               // from the first screen to the document, if needed
    std::vector<std::string> moves;  // Down, PgDn, End, Home
    std::vector<std::string> quit;
    std::string print;  // the first print request (F2), if the program has one
};

void not_taken(Step s, Figures& f) {
    f.bytes[s] = 0;
    f.ms[s] = f.first_ms[s] = f.cpu_ms[s] = std::nan("");
}

// Start-up, then each key in turn, then idling, then the keys that end it.
int measure(const Program& p, const std::string& home, Figures& f) {
    PtyChild child;
    if (pty_spawn(child, p.argv, environment(home)) == 0) return 0;
    step(child, p.name, kStartup, true, child.spawned_ns, f);
    if (!p.enter.empty()) {
        pty_send(child, p.enter);
        step(child, p.name, kEnter, false, child.sent_ns, f);
    } else {
        not_taken(kEnter, f);
    }
    for (int i = 0; i < 4; ++i) {
        pty_send(child, p.moves[static_cast<size_t>(i)]);
        step(child, p.name, static_cast<Step>(kDown + i), false, child.sent_ns, f);
    }
    idle(child, f);
    // After every step but printing: the high-water mark only grows, so this
    // covers everything before the print library is loaded.
    f.peak_kib = static_cast<double>(pty_status_kib(child, "VmHWM"));
    f.own_kib = static_cast<double>(pty_status_kib(child, "RssAnon"));
    if (!p.print.empty()) {
        // The first request loads the print library; with no print service
        // it ends in the "not ready" box, which closes by itself.
        pty_send(child, p.print);
        step(child, p.name, kPrint, false, child.sent_ns, f);
        pty_settle(child, true);
        f.printed_peak_kib = static_cast<double>(pty_status_kib(child, "VmHWM"));
    } else {
        not_taken(kPrint, f);
    }
    f.tracking = child.output.find("\x1b[?1003h") != std::string::npos;
    f.status = pty_finish(child, p.quit);
    return f.status == 127 ? 0 : 1;  // 127: it could not be started
}

// The system calls of one whole run, start-up to exit with nothing between
// (strace -f -c, all threads and children); NaN when strace cannot be run.
double count_syscalls(const Program& p, const std::string& home) {
    const std::string strace = "/usr/bin/strace";
    if (access(strace.c_str(), X_OK) != 0) return std::nan("");
    const std::string summary = home + "/strace-" + p.name + ".txt";
    std::vector<std::string> argv = {strace, "-f", "-qq", "-c", "-o", summary, "--"};
    argv.insert(argv.end(), p.argv.begin(), p.argv.end());
    PtyChild child;
    if (pty_spawn(child, argv, environment(home)) == 0) return std::nan("");
    pty_settle(child, true);
    pty_finish(child, p.quit);
    std::ifstream in(summary);
    double calls = std::nan("");
    for (std::string line; std::getline(in, line);) {
        // "100.00    0.001234           3       392        12 total"
        if (line.size() < 5 || line.compare(line.size() - 5, 5, "total") != 0) continue;
        double fields[4] = {};
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &fields[0], &fields[1], &fields[2], &fields[3]) == 4)
            calls = fields[3];
    }
    std::remove(summary.c_str());
    return calls;
}

// One figure over all runs: the median and the range.
struct Spread {
    double median = std::nan(""), low = std::nan(""), high = std::nan("");
};

Spread spread(const std::vector<Figures>& runs, const std::function<double(const Figures&)>& get) {
    std::vector<double> v;
    for (const Figures& f : runs)
        if (!std::isnan(get(f))) v.push_back(get(f));
    Spread out;
    if (v.empty()) return out;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    out.median = v.size() % 2 == 1 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
    out.low = v.front();
    out.high = v.back();
    return out;
}

// "median" when every run gave the same, else "median (low-high)".
std::string show(const Spread& s, const char* format, const char* unit) {
    if (std::isnan(s.median)) return "-";
    char m[32], l[32], h[32], out[128];
    std::snprintf(m, sizeof m, format, s.median);
    std::snprintf(l, sizeof l, format, s.low);
    std::snprintf(h, sizeof h, format, s.high);
    if (std::strcmp(l, h) == 0)
        std::snprintf(out, sizeof out, "%s%s", m, unit);
    else
        std::snprintf(out, sizeof out, "%s%s (%s-%s)", m, unit, l, h);
    return out;
}

std::string ratio(const Spread& ours, const Spread& theirs) {
    if (std::isnan(ours.median) || std::isnan(theirs.median) || theirs.median == 0) return "-";
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", ours.median / theirs.median);
    return out;
}

struct Table {
    const std::vector<Figures>* runs[3];  // zoqdox, less, less with the arrow keys

    // One row: the figure for each program, the ratio of the medians and
    // the target with its verdict (empty when the row has none).
    void row(const char* name, const std::function<double(const Figures&)>& get, const char* format,
             const char* unit, bool with_ratio, const char* target, const char* met) const {
        const Spread s[3] = {spread(*runs[0], get), spread(*runs[1], get), spread(*runs[2], get)};
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", name, show(s[0], format, unit).c_str(),
                    show(s[1], format, unit).c_str(), with_ratio ? ratio(s[0], s[1]).c_str() : "",
                    show(s[2], format, unit).c_str(), target, met);
    }
};

// A step a program does not take (less has no Enter) shows as "-".
std::function<double(const Figures&)> bytes_of(Step s) {
    return [s](const Figures& f) {
        return std::isnan(f.cpu_ms[s]) ? std::nan("") : static_cast<double>(f.bytes[s]);
    };
}

std::function<double(const Figures&)> ms_of(Step s) {
    return [s](const Figures& f) { return f.ms[s]; };
}

std::function<double(const Figures&)> first_ms_of(Step s) {
    return [s](const Figures& f) { return f.first_ms[s]; };
}

std::function<double(const Figures&)> cpu_ms_of(Step s) {
    return [s](const Figures& f) { return f.cpu_ms[s]; };
}

// "0" when every run ended with 0, else each run's status in turn.
std::string statuses(const std::vector<Figures>& runs) {
    std::string all, each;
    for (const Figures& f : runs) {
        each += (each.empty() ? "" : ",") + std::to_string(f.status);
        if (f.status != runs.front().status) all = "differ";
    }
    return all.empty() ? std::to_string(runs.front().status) : each;
}

std::string argument(int argc, char** argv, const char* name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

using Runs = std::vector<Figures>[3];  // zoqdox, less, less with the arrow keys

// The programs take turns within each run, so that a slow spell of the
// machine falls on all of them alike. 0 when one could not be run.
int run_all(const Program (&programs)[3], const std::string& home, int runs, Runs& figures) {
    for (int r = 0; r < runs; ++r) {
        std::fprintf(stderr, "zoqdox-ptybench: run %d of %d\n", r + 1, runs);
        for (size_t i = 0; i < 3; ++i) {
            Figures f;
            if (measure(programs[i], home, f) == 0) return 0;
            f.syscalls = count_syscalls(programs[i], home);
            figures[i].push_back(f);
        }
        dump_dir.clear();  // only the first run's bytes are kept
    }
    return 1;
}

// Prints the table; 0 when the reader meets every target, 1 when not.
int report(const Runs& figures, int runs) {
    const Table table{{&figures[0], &figures[1], &figures[2]}};
    auto median = [&](size_t program, const std::function<double(const Figures&)>& get) {
        return spread(figures[program], get).median;
    };
    const bool down_ok = median(0, bytes_of(kDown)) <= 1.3 * median(1, bytes_of(kDown));
    const bool page_ok = median(0, bytes_of(kPageDown)) <= median(1, bytes_of(kPageDown));
    const auto idle_cpu = [](const Figures& f) { return f.idle_cpu_ms; };
    const bool idle_ok = spread(figures[0], idle_cpu).high < 10.0;
    const bool down_fast = median(0, ms_of(kDown)) <= median(1, ms_of(kDown));
    const bool page_fast = median(0, ms_of(kPageDown)) <= median(1, ms_of(kPageDown));
    const bool start_fast = median(0, ms_of(kStartup)) <= median(1, ms_of(kStartup));
    const auto peak = [](const Figures& f) { return f.peak_kib; };
    const bool peak_ok = median(0, peak) <= median(1, peak);
    const bool print_fast = median(0, ms_of(kPrint)) < 20.0;
    bool tracking = true;
    for (const Figures& f : figures[0]) tracking = tracking && f.tracking;
    auto met = [](bool ok) { return ok ? "yes" : "NO"; };

    std::printf("Medians of %d runs; a range (lowest-highest) where the runs differed.\n\n", runs);
    std::printf("| Step | zoqdox | less | zoqdox / less | less, arrow keys | target | met |\n");
    std::printf("|---|---:|---:|---:|---:|---|---|\n");
    table.row("bytes: start-up to the first full screen", bytes_of(kStartup), "%.0f", "", true, "", "");
    table.row("bytes: Enter, menu to viewer", bytes_of(kEnter), "%.0f", "", false, "", "");
    table.row("bytes: Down", bytes_of(kDown), "%.0f", "", true, "at most 1.3 x less", met(down_ok));
    table.row("bytes: PgDn", bytes_of(kPageDown), "%.0f", "", true, "at most less", met(page_ok));
    table.row("bytes: End", bytes_of(kEnd), "%.0f", "", true, "", "");
    table.row("bytes: Home", bytes_of(kHome), "%.0f", "", true, "", "");
    table.row(
        "bytes: idle 5 s", [](const Figures& f) { return static_cast<double>(f.idle_bytes); }, "%.0f", "",
        false, "", "");
    table.row("CPU: start-up", cpu_ms_of(kStartup), "%.2f", " ms", false, "", "");
    table.row("CPU: Enter", cpu_ms_of(kEnter), "%.3f", " ms", false, "", "");
    table.row("CPU: Down", cpu_ms_of(kDown), "%.3f", " ms", true, "", "");
    table.row("CPU: PgDn", cpu_ms_of(kPageDown), "%.3f", " ms", true, "", "");
    table.row("CPU: idle 5 s", idle_cpu, "%.2f", " ms", false, "under 10 ms, every run", met(idle_ok));
    table.row("time: start-up to the first full screen", ms_of(kStartup), "%.2f", " ms", true, "at most less",
              met(start_fast));
    table.row("time: Enter, key to quiet", ms_of(kEnter), "%.3f", " ms", false, "", "");
    table.row("time: Down, key to first byte", first_ms_of(kDown), "%.3f", " ms", true, "", "");
    table.row("time: Down, key to quiet", ms_of(kDown), "%.3f", " ms", true, "no slower than less",
              met(down_fast));
    table.row("time: PgDn, key to first byte", first_ms_of(kPageDown), "%.3f", " ms", true, "", "");
    table.row("time: PgDn, key to quiet", ms_of(kPageDown), "%.3f", " ms", true, "no slower than less",
              met(page_fast));
    table.row("time: End, key to quiet", ms_of(kEnd), "%.3f", " ms", true, "", "");
    table.row("time: Home, key to quiet", ms_of(kHome), "%.3f", " ms", true, "", "");
    table.row("time: first F2, key to quiet (print library loaded)", ms_of(kPrint), "%.2f", " ms", false,
              "under 20 ms", met(print_fast));
    table.row("memory: peak resident (VmHWM)", peak, "%.0f", " KiB", true, "at most less", met(peak_ok));
    table.row(
        "memory: peak resident after the first F2", [](const Figures& f) { return f.printed_peak_kib; },
        "%.0f", " KiB", false, "", "");
    table.row(
        "memory: its own at the end (RssAnon)", [](const Figures& f) { return f.own_kib; }, "%.0f", " KiB",
        true, "", "");
    table.row(
        "system calls: start-up to exit (strace)", [](const Figures& f) { return f.syscalls; }, "%.0f", "",
        true, "", "");
    std::printf(
        "\nzoqdox: all-motion mouse tracking %s in every run; exit statuses: zoqdox %s, less %s and %s.\n",
        tracking ? "on" : "NOT on", statuses(figures[0]).c_str(), statuses(figures[1]).c_str(),
        statuses(figures[2]).c_str());
    return down_ok && page_ok && idle_ok && down_fast && page_fast && start_fast && peak_ok && print_fast &&
                   tracking
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string reader = argument(argc, argv, "--reader", ZOQDOX_BINARY_DIR "/zoqdox");
    const std::string less = argument(argc, argv, "--less", "/usr/bin/less");
    const std::string manual = argument(argc, argv, "--manual", ZOQDOX_MANUAL_PATH);
    const int runs = std::atoi(argument(argc, argv, "--runs", std::to_string(kDefaultRuns)).c_str());
    dump_dir = argument(argc, argv, "--dump", "");
    if (runs < 1) {
        std::fprintf(stderr, "zoqdox-ptybench: --runs needs a number of at least 1\n");
        return 2;
    }
    if (terminfo_load(kTerm) == 0) {
        std::fprintf(stderr, "zoqdox-ptybench: no terminfo entry for %s\n", kTerm);
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zoqdox-ptybench.XXXXXX").string();
    char* home = mkdtemp(pattern.data());
    if (home == nullptr || chdir(home) != 0) return 2;
    const std::vector<std::string> keys = {terminfo_string("kcud1"), terminfo_string("knp"),
                                           terminfo_string("kend"), terminfo_string("khome")};
    const Program programs[3] = {
        {"zoqdox", {reader}, "\r", keys, {"\x1b", "\x1b", "x"}, terminfo_string("kf2")},
        // less's own one-byte commands: given the arrow keys it also echoes
        // their bytes at its prompt, which would flatter the comparison.
        {"less", {less, manual}, "", {"j", "f", "G", "g"}, {"q"}, ""},
        {"less-keys", {less, manual}, "", keys, {"q"}, ""},
    };
    Runs figures;
    const int ran = run_all(programs, home, runs, figures);
    rmdir(home);
    if (ran == 0) {
        std::fprintf(stderr, "zoqdox-ptybench: cannot run %s or %s\n", reader.c_str(), less.c_str());
        return 2;
    }
    return report(figures, runs);
}
