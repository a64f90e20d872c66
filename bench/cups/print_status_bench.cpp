// How long the terminal printer's calls take against a real print server: a
// private cupsd (the tests' rig) that is idle, stopped or hung (SIGSTOP), and
// a 700-line raw job. The figure that matters is the hung server: a look-up
// there is bounded by its own connection's timeout plus libcups' fixed
// one-second wait for "100 Continue", and printer_ready pays it once.
//
// Run: cmake --preset ci (or -DZOQDOX_BENCH=ON), build the target
// zoqdox_print_status_bench and run it; it needs /usr/sbin/cupsd.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "output/ready.h"
#include "platform/platform.h"
#include "tests/terminal/support/cups_rig.h"

namespace {

constexpr const char* kQueue = "dox";

// Milliseconds of each of runs calls of call.
std::vector<double> time_runs(int runs, const std::function<void()>& call) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%-36s runs %2zu  min %8.1f  median %8.1f  max %8.1f ms\n", what, ms.size(), ms.front(),
                ms[ms.size() / 2], ms.back());
}

void print_job(int lines) {
    lpt_open();
    lpt_write("\r", 1);
    const std::string line(40, 'x');
    for (int i = 0; i < lines; ++i) {
        lpt_write(line.data(), line.size());
        lpt_write("\n\r", 2);
    }
    lpt_write("\f", 1);
    lpt_close();
}

}  // namespace

int main() {
    if (access("/usr/sbin/cupsd", X_OK) != 0) {
        std::printf("no /usr/sbin/cupsd: install cups-daemon and cups-client\n");
        return 1;
    }
    CupsRig rig;
    std::string why;
    if (rig.start(&why) == 0 || rig.add_queue(kQueue, 1) == 0) {
        std::printf("print server rig failed: %s\n", why.c_str());
        return 1;
    }
    report("idle: lpt_status", time_runs(20, [] { lpt_status(); }));
    report("idle: printer_ready", time_runs(20, [] { printer_ready(); }));
    report("idle: 700-line job, open to close", time_runs(5, [] { print_job(700); }));
    rig.freeze();
    report("hung: lpt_status", time_runs(5, [] { lpt_status(); }));
    report("hung: printer_ready", time_runs(5, [] { printer_ready(); }));
    report("hung: lpt_open", time_runs(2, [] {
               lpt_open();
               lpt_close();
           }));
    rig.thaw();
    rig.kill_server();
    report("stopped: lpt_status", time_runs(20, [] { lpt_status(); }));
    rig.stop();
    return 0;
}
