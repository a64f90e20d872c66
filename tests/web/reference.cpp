// zoqdox-web-reference SCENARIO_DIR OUT_DIR
// Runs each scenario of SCENARIO_DIR (tests/scenarios) that the web page
// runs on the headless backend, with its manual, and writes what the
// browser suite expects of the web build: OUT_DIR/SCENARIO/POINT.golden for
// every point of the script and the final screen, printed.txt (the pages of the run's printer
// stream, each ended by a form feed, when it printed) and the files the run
// created (ASCII.DOX), and farewell.txt (the rows the final screen leaves,
// one a line), each in the scenario's folder; and OUT_DIR/keys.json,
// the PC's scan codes of every extended key alone and with Shift, Ctrl, Alt.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "platform/final_rows.h"
#include "platform/headless/headless.h"
#include "platform/pc_keys.h"
#include "platform/print_pages.h"
#include "tests/support/golden_format.h"
#include "tests/support/scenario_run.h"

namespace {

int write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return out.good() ? 1 : 0;
}

// The rows the final screen leaves, each up to its last visible cell.
std::string farewell_rows(const ScreenBytes& page) {
    std::string out;
    for (int row = 1; row <= final_rows_last(page.data()); ++row) {
        const int length = final_rows_length(page.data(), row);
        for (int c = 0; c < length; ++c) {
            char utf8[4];
            const char32_t glyph = codepage_to_unicode(page[static_cast<size_t>(((row - 1) * 80 + c) * 2)]);
            out.append(utf8, static_cast<size_t>(utf8_encode(glyph, utf8)));
        }
        out += '\n';
    }
    return out;
}

int run(const Scenario& s, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const ScenarioRun result = scenario_run_headless(s);
    if (!result.error.empty()) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 0;
    }
    int ok = 1;
    for (const auto& [step, screen] : result.points)
        ok &= write_file(dir / (step.arg + ".golden"), golden_format(screen));
    ok &= write_file(dir / "final.golden", golden_format(result.final_screen));
    ok &= write_file(dir / "farewell.txt", farewell_rows(result.final_screen));
    const std::string& stream = headless_printer_stream();
    if (!stream.empty()) {
        std::string pages;
        for (const std::string& page : print_pages(stream.data(), stream.size())) pages += page + '\f';
        ok &= write_file(dir / "printed.txt", pages);
    }
    return ok;
}

// {"F1": [plain, shift, ctrl, alt], ...}
std::string key_table_json() {
    std::string out = "{";
    for (const PcKeyCodes& k : kPcKeys) {
        if (out.size() > 1) out += ", ";
        out += "\"" + std::string(k.name) + "\": [" + std::to_string(k.plain) + ", " +
               std::to_string(k.shift) + ", " + std::to_string(k.ctrl) + ", " + std::to_string(k.alt) + "]";
    }
    return out + "}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zoqdox-web-reference SCENARIO_DIR OUT_DIR\n");
        return 2;
    }
    std::vector<Scenario> scenarios;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() != ".keys") continue;
        Scenario s;
        std::string error;
        if (scenario_read(entry.path().string(), s, error) == 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (scenario_on_face(s, "web") != 0) scenarios.push_back(s);
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(out);
    if (write_file(out / "keys.json", key_table_json()) == 0) return 1;
    for (const Scenario& s : scenarios) {
        if (run(s, out / s.name) == 0) return 1;
    }
    return 0;
}
