// The author's reader that tests/authoring/author_case.sh made twice, by
// the build and by zoqdox-make, run through each scenario of
// tests/authoring/jardin in a pseudo-terminal (xterm-256color, a UTF-8
// locale, a private print server): both readers show the same screen at
// every point, set the same terminal title, print the same job and write
// the same files. The build's reader's screens are then written as
// CASE/golden/NAME.golden: the golden screens the web page and the Windows
// console made for the same author are held to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "tests/support/golden.h"
#include "tests/support/golden_format.h"
#include "tests/terminal/support/cups_rig.h"
#include "tests/terminal/support/scenario_pty.h"

namespace {

const std::string kCase = ZOQDOX_BINARY_DIR "/author-case";
const std::string kScripts = ZOQDOX_SOURCE_DIR "/tests/authoring/jardin";
const std::string kBuilt = ZOQDOX_BINARY_DIR "/example-author/build/jardin";
const std::string kMade = kCase + "/made/jardin";

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> script_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kScripts))
        if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool presses_f2(const Scenario& scenario) {
    for (const ScenarioStep& step : scenario.steps)
        if (step.verb == "key" && step.arg == "F2") return true;
    return false;
}

// Whether some row of the screen holds text (ASCII).
bool shows_text(const ScreenBytes& screen, const std::string& text) {
    for (int row = 1; row <= kScreenRows; ++row)
        if (row_bytes(screen, row).find(text) != std::string::npos) return true;
    return false;
}

struct ReaderRun {
    TerminalScenarioRun run;
    std::string printed;
};

// One reader through the script; with a print server when it prints.
ReaderRun run_reader(const Scenario& scenario, const std::string& program) {
    ReaderRun out;
    PtyOptions options = PtyOptions().with_term("xterm-256color").with_environment("LANG=C.UTF-8");
    options.with_program(program);
    CupsRig rig;
    const bool prints = presses_f2(scenario);
    if (prints) {
        std::string why;
        EXPECT_EQ(rig.start(&why), 1) << why;
        EXPECT_EQ(rig.add_queue("dox", 1), 1);
        for (const char* name : {"CUPS_SERVER", "HOME", "CUPS_SERVERROOT"})
            if (const char* value = std::getenv(name))
                options.with_environment(std::string(name) + "=" + value);
    }
    out.run = scenario_run_terminal(scenario, options);
    if (prints) {
        EXPECT_EQ(rig.wait_idle("dox", 20000), 1) << program << ": the print job is done";
        out.printed = file_bytes(rig.output_path("dox"));
    }
    return out;
}

// Written whole under its name, so that a reader of the folder never sees
// half a file.
void write_golden(const std::string& name, const ScreenBytes& screen) {
    const std::filesystem::path dir = kCase + "/golden";
    std::filesystem::create_directories(dir);
    const std::filesystem::path part = dir / (name + ".golden." + std::to_string(getpid()));
    {
        std::ofstream out(part, std::ios::binary);
        out << golden_format(screen);
        ASSERT_TRUE(out.good()) << part;
    }
    std::filesystem::rename(part, dir / (name + ".golden"));
}

class AuthorCase : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(AuthorCase, BuiltAndMadeReadersShowTheSameScreens) {
    Scenario scenario;
    std::string error;
    ASSERT_EQ(scenario_read(kScripts + "/" + GetParam() + ".keys", scenario, error), 1) << error;
    if (presses_f2(scenario) && access("/usr/sbin/cupsd", X_OK) != 0)
        GTEST_SKIP() << "no /usr/sbin/cupsd: the print server (cups-daemon) is not installed";
    codepage_use(scenario.code_page);
    const ReaderRun built = run_reader(scenario, kBuilt);
    const ReaderRun made = run_reader(scenario, kMade);
    ASSERT_EQ(built.run.error, "");
    ASSERT_EQ(made.run.error, "");
    ASSERT_EQ(made.run.points.size(), built.run.points.size());
    ASSERT_FALSE(built.run.points.empty());
    for (size_t i = 0; i < built.run.points.size(); ++i) {
        const auto& [step, screen] = built.run.points[i];
        SCOPED_TRACE(GetParam() + ".keys line " + std::to_string(step.line) + ": " + step.verb + " " +
                     step.arg);
        EXPECT_TRUE(same_screen(made.run.points[i].second, screen));
        // A name met twice in a script is one screen (the menu as it was).
        for (size_t j = 0; j < i; ++j) {
            if (built.run.points[j].first.arg == step.arg) {
                EXPECT_TRUE(same_screen(screen, built.run.points[j].second));
            }
        }
    }
    EXPECT_EQ(made.run.title, built.run.title);
    EXPECT_NE(built.run.title.find("Le Jardin d'Été"), std::string::npos) << built.run.title;
    EXPECT_EQ(made.run.files, built.run.files);
    EXPECT_EQ(made.printed, built.printed);
    if (presses_f2(scenario)) {
        EXPECT_GT(built.printed.size(), file_bytes(kCase + "/export.txt").size() / 2);
    }

    // What the author's manual and art put on the screens: the goldens
    // are the reader's own screens, not another reader's.
    for (const auto& [step, screen] : built.run.points) {
        if (step.arg == "jardin_menu") {
            EXPECT_TRUE(shows_text(screen, "D O X   D E P A R T M E N T !"));
        }
        if (step.arg == "jardin_end" || step.arg == "jardin_match") {
            EXPECT_TRUE(shows_text(screen, "The last word of the handbook: zinnia.")) << step.arg;
        }
    }
    if (built.run.files.count("JARDIN.TXT") != 0) {
        EXPECT_TRUE(built.run.files.at("JARDIN.TXT") == file_bytes(kCase + "/export.txt"))
            << "the menu's export is not --export's";
    }
    if (HasFailure()) return;
    for (const auto& [step, screen] : built.run.points) write_golden(step.arg, screen);
}

INSTANTIATE_TEST_SUITE_P(Jardin, AuthorCase, ::testing::ValuesIn(script_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });
