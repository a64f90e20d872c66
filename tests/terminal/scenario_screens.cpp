// zoqdox-scenario-screens SCRIPT OUT_DIR
// Runs one scenario (tests/scenarios/NAME.keys) on the headless backend, in
// OUT_DIR/files (where the files the run creates stay), and writes the
// screen of each of its points as OUT_DIR/POINT.golden: the screens its
// shot points must show on the terminal too; and, when the run printed, the
// printer's byte stream as OUT_DIR/printed.bin. Status 0, or 1 with the reason when the run fails.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless.h"
#include "tests/support/golden_format.h"
#include "tests/support/scenario_run.h"

namespace {

int write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (file.good()) return 1;
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zoqdox-scenario-screens SCRIPT OUT_DIR\n");
        return 2;
    }
    Scenario scenario;
    std::string error;
    if (scenario_read(argv[1], scenario, error) == 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(out / "files");
    std::filesystem::current_path(out / "files");
    const ScenarioRun run = scenario_run_headless(scenario);
    if (!run.error.empty()) {
        std::fprintf(stderr, "%s\n", run.error.c_str());
        return 1;
    }
    for (const auto& [step, screen] : run.points) {
        if (write_file(out / (step.arg + ".golden"), golden_format(screen)) == 0) return 1;
    }
    const std::string& printed = headless_printer_stream();
    return printed.empty() || write_file(out / "printed.bin", printed) != 0 ? 0 : 1;
}
