// zoqdox-linkbench: the reader behind a slow link. The reader runs in an
// 80x25 pseudo-terminal (TERM=xterm-256color, LANG=C.UTF-8) whose other side
// is read at a fixed rate, as a terminal at the end of a serial line or a
// throttled connection takes it, and which answers the status request
// (CSI 5 n) when the request reaches it, as a terminal does. In the viewer,
// PgDn is held (30 repeats in 1.2 s), then, in a second hold, Esc follows
// the last repeat. For each rate it reports the bytes that reached the
// terminal from the first key to still, and the seconds from the last key
// to still: still is nothing more to read for a whole quiet spell with the
// reader asleep. Prints a Markdown table.
//
//   zoqdox-linkbench [--reader PATH] [--rates 960,9600,0]   (0: as fast as it reads)
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pty/pty_child.h"
#include "bench/pty/terminfo_keys.h"

namespace {

constexpr const char* kTerm = "xterm-256color";
constexpr int kRepeats = 30;
constexpr int64_t kRepeatNs = 40'000'000;  // 30 in 1.2 s
constexpr int64_t kTickNs = 5'000'000;
constexpr int64_t kStillNs = 500'000'000;
constexpr int64_t kGiveUpNs = 120'000'000'000;

// The far end of the link: takes the reader's bytes at rate bytes a second
// (0: all there are) and answers its status requests on arrival.
struct Link {
    PtyChild child;
    long rate = 0;
    double allowance = 0;
    int64_t last_tick = 0;
    std::string recent;  // the last bytes taken, for a request cut in two
    size_t taken = 0;
    int64_t last_byte_ns = 0;
};

void answer_requests(Link& link, const char* bytes, size_t n) {
    link.recent.append(bytes, n);
    for (size_t at = link.recent.find("\x1b[5n"); at != std::string::npos;
         at = link.recent.find("\x1b[5n", at + 4))
        pty_send(link.child, "\x1b[0n");
    if (link.recent.size() > 3) link.recent.erase(0, link.recent.size() - 3);
}

// Takes what the rate allows for one tick; 1 when the reader has more
// waiting than was taken.
int take(Link& link) {
    const int64_t now = pty_now_ns();
    if (link.rate > 0) {
        link.allowance += static_cast<double>(now - link.last_tick) * static_cast<double>(link.rate) / 1e9;
        if (link.allowance > static_cast<double>(link.rate) / 50)
            link.allowance = static_cast<double>(link.rate) / 50;
    }
    link.last_tick = now;
    pollfd p{link.child.master, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    size_t want = 65536;
    if (link.rate > 0) {
        if (link.allowance < 1) return 1;
        want = static_cast<size_t>(link.allowance);
    }
    char buffer[65536];
    const ssize_t n = read(link.child.master, buffer, want < sizeof buffer ? want : sizeof buffer);
    if (n <= 0) return 0;
    link.allowance -= static_cast<double>(n);
    link.taken += static_cast<size_t>(n);
    link.last_byte_ns = pty_now_ns();
    answer_requests(link, buffer, static_cast<size_t>(n));
    return 1;
}

int asleep(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (f == nullptr) return 0;
    char line[512] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    const char* close = std::strrchr(line, ')');
    return n > 0 && close != nullptr && close[1] == ' ' && close[2] == 'S' ? 1 : 0;
}

// Runs the link for ns, or until still when ns is 0; returns 0 when the
// reader never came to rest.
int run(Link& link, int64_t ns) {
    const int64_t start = pty_now_ns();
    int64_t quiet_since = start;
    for (;;) {
        const int64_t now = pty_now_ns();
        if (ns > 0 && now - start >= ns) return 1;
        if (take(link) == 1 || asleep(link.child.pid) == 0) quiet_since = pty_now_ns();
        if (ns == 0 && pty_now_ns() - quiet_since >= kStillNs) return 1;
        if (now - start > kGiveUpNs) return 0;
        const timespec tick{0, kTickNs};
        nanosleep(&tick, nullptr);
    }
}

struct Result {
    size_t bytes = 0;
    double seconds = -1;  // from the last key to still
};

// Holds PgDn, then Esc when with_escape; the figures from the first key.
Result hold(Link& link, bool with_escape) {
    const size_t from = link.taken;
    const std::string pgdn = terminfo_string("knp");
    int64_t last_key = 0;
    for (int i = 0; i < kRepeats; ++i) {
        pty_send(link.child, pgdn);
        last_key = link.child.sent_ns;
        run(link, kRepeatNs);
    }
    if (with_escape) {
        pty_send(link.child, "\x1b");
        last_key = link.child.sent_ns;
    }
    Result r;
    if (run(link, 0) == 0) return r;
    r.bytes = link.taken - from;
    r.seconds = link.last_byte_ns > last_key ? static_cast<double>(link.last_byte_ns - last_key) / 1e9 : 0;
    return r;
}

struct Figures {
    Result pgdn, escape;
};

int measure(const std::string& reader, const std::string& home, long rate, Figures& f) {
    Link link;
    link.rate = rate;
    link.last_tick = pty_now_ns();
    const std::vector<std::string> env = {"TERM=" + std::string(kTerm), "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                          "HOME=" + home};
    if (pty_spawn(link.child, {reader}, env) == 0) return 0;
    if (run(link, 0) == 0) return 0;
    pty_send(link.child, "\r");  // the menu's first choice: the viewer
    if (run(link, 0) == 0) return 0;
    f.pgdn = hold(link, false);
    pty_send(link.child, terminfo_string("khome"));
    run(link, 0);
    f.escape = hold(link, true);
    kill(link.child.pid, SIGKILL);
    int status = 0;
    waitpid(link.child.pid, &status, 0);
    close(link.child.master);
    return 1;
}

std::string rate_name(long rate) { return rate > 0 ? std::to_string(rate) + " B/s" : "pty, unthrottled"; }

std::string argument(int argc, char** argv, const char* name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string reader = argument(argc, argv, "--reader", ZOQDOX_BINARY_DIR "/zoqdox");
    const std::string rates_text = argument(argc, argv, "--rates", "960,9600,0");
    if (terminfo_load(kTerm) == 0) {
        std::fprintf(stderr, "zoqdox-linkbench: no terminfo entry for %s\n", kTerm);
        return 2;
    }
    std::vector<long> rates;
    for (const char* p = rates_text.c_str(); *p != '\0';) {
        char* end = nullptr;
        rates.push_back(std::strtol(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p != '\0') return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zoqdox-linkbench.XXXXXX").string();
    char* home = mkdtemp(pattern.data());
    if (home == nullptr || chdir(home) != 0) return 2;
    std::printf(
        "| link | PgDn held: bytes | last key to still | PgDn held, then Esc: bytes | Esc to still |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    int status = 0;
    for (const long rate : rates) {
        Figures f;
        if (measure(reader, home, rate, f) == 0) {
            std::fprintf(stderr, "zoqdox-linkbench: %s did not come to rest\n", reader.c_str());
            status = 2;
            continue;
        }
        std::printf("| %s | %zu | %.2f s | %zu | %.2f s |\n", rate_name(rate).c_str(), f.pgdn.bytes,
                    f.pgdn.seconds, f.escape.bytes, f.escape.seconds);
        std::fflush(stdout);
    }
    rmdir(home);
    return status;
}
