// The scenarios (tests/scenarios) of the terminal face, each run by the real
// reader in a pseudo-terminal: a reader built with the script's manual,
// xterm-256color in a UTF-8 locale, a private print server as its default
// printer. Each golden and message point shows its golden screen, each shot
// the headless backend's screen for the same keys, and the reader ends with
// the script's status and final screen, having printed and written what the
// headless backend's run printed and wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "codepage/codepage.h"
#include "tests/support/golden.h"
#include "tests/support/golden_format.h"
#include "tests/support/scenario_names.h"
#include "tests/terminal/support/cups_rig.h"
#include "tests/terminal/support/scenario_pty.h"

namespace {

bool presses_f2(const Scenario& scenario) {
    for (const ScenarioStep& step : scenario.steps)
        if ((step.verb == "key" || step.verb == "together") &&
            (" " + step.arg + " ").find(" F2 ") != std::string::npos)
            return true;
    return false;
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reader of this build carries the built-in manual; the scenarios'
// own manuals each have a reader of their own.
std::string reader_for(const std::string& manual) {
    return manual == "builtin" ? "" : std::string(ZOQDOX_SCENARIO_READERS) + "/zoqdox_terminal_" + manual;
}

class ScenarioRig {
protected:
    void make_dir() {
        char pattern[] = "/tmp/zoqdox-terminal-scenario.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void remove_dir() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    // The reader for the scenario, with a print server as its default
    // printer when there is one (false: none, and the script prints).
    bool options_for(const Scenario& scenario, PtyOptions& options) {
        options = PtyOptions().with_term("xterm-256color").with_environment("LANG=C.UTF-8");
        options.with_program(reader_for(scenario.manual));
        if (access("/usr/sbin/cupsd", X_OK) != 0) return !presses_f2(scenario);
        std::string why;
        EXPECT_EQ(rig_.start(&why), 1) << why;
        EXPECT_EQ(rig_.add_queue("dox", 1), 1);
        for (const char* name : {"CUPS_SERVER", "HOME", "CUPS_SERVERROOT"})
            if (const char* value = std::getenv(name))
                options.with_environment(std::string(name) + "=" + value);
        return true;
    }
    // The headless backend's screens at the script's points, in dir_.
    void take_reference(const std::string& script) {
        const std::string command = std::string("'") + ZOQDOX_SCENARIO_SCREENS + "' '" + script + "' '" +
                                    dir_.string() + "/reference'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }
    ScreenBytes reference(const std::string& name) {
        ScreenBytes screen;
        std::string error;
        EXPECT_EQ(golden_parse(file_bytes(dir_ / "reference" / (name + ".golden")), screen, error), 1)
            << name << ": " << error;
        return screen;
    }

    std::filesystem::path dir_;
    CupsRig rig_;
};

class TerminalScenarios : public ::testing::TestWithParam<std::string>, protected ScenarioRig {
protected:
    void SetUp() override { make_dir(); }
    void TearDown() override { remove_dir(); }
};

class TerminalScenarioPlanted : public ::testing::Test, protected ScenarioRig {
protected:
    void SetUp() override { make_dir(); }
    void TearDown() override { remove_dir(); }
};

}  // namespace

TEST_P(TerminalScenarios, RunToTheirEndShowingTheirScreens) {
    const std::string script = scenario_path(GetParam());
    Scenario scenario;
    std::string error;
    ASSERT_EQ(scenario_read(script, scenario, error), 1) << error;
    PtyOptions options;
    if (!options_for(scenario, options))
        GTEST_SKIP() << "no /usr/sbin/cupsd: the print server (cups-daemon) is not installed";
    // The headless backend's run, for what only it can say: its shots, its
    // printer and files.
    const bool headless = scenario_on_face(scenario, "headless") != 0;
    if (headless) take_reference(script);
    if (HasFailure()) return;

    // The terminal's cells are read back in the code page the reader is built with.
    codepage_use(scenario.code_page);
    const TerminalScenarioRun run = scenario_run_terminal(scenario, options);
    EXPECT_EQ(run.error, "");
    for (const auto& [step, screen] : run.points) {
        SCOPED_TRACE(GetParam() + ".keys line " + std::to_string(step.line) + ": " + step.verb + " " +
                     step.arg);
        if (step.verb == "shot") {
            if (headless) {
                EXPECT_TRUE(same_screen(screen, reference(step.arg)));
            } else {
                ADD_FAILURE() << "a shot in a script the headless backend does not run";
            }
            continue;
        }
        ScreenBytes golden;
        ASSERT_EQ(golden_file_screen(step.arg, golden, error), 1) << error;
        EXPECT_TRUE(same_screen(screen, golden));
    }
    if (!headless) return;
    // The files the reader wrote are those of the headless run.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "reference" / "files"))
        files[entry.path().filename().string()] = file_bytes(entry.path());
    EXPECT_EQ(run.files, files);
    // What the printer got is what the headless backend's printer got.
    if (presses_f2(scenario)) {
        ASSERT_EQ(rig_.wait_idle("dox", 10000), 1) << "the print job is done";
        EXPECT_EQ(file_bytes(rig_.output_path("dox")), file_bytes(dir_ / "reference" / "printed.bin"));
    }
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalScenarios, ::testing::ValuesIn(scenario_names("terminal")),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// The run sees what the reader shows: a script with one step changed,
// against the screens of the script as written, differs at the point that
// step leads to (a golden screen, and a shot of the headless backend).
TEST_F(TerminalScenarioPlanted, AChangedStepShowsAnotherScreen) {
    const struct {
        const char* name;
        const char* script;
        const char* step;
        const char* planted;
        const char* point;
    } cases[] = {
        {"PgDn for End", "tour", "key End", "key PgDn", "viewer_end"},
        {"the pointer not moved", "reading", "pointer 2", "pointer 0", "pointer_down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario;
        std::string error;
        ASSERT_EQ(scenario_read(scenario_path(c.script), scenario, error), 1) << error;
        ScreenBytes expected;
        bool is_shot = false;
        for (ScenarioStep& step : scenario.steps) {
            if (step.verb + " " + step.arg == c.step) {
                const std::string planted = c.planted;
                step.verb = planted.substr(0, planted.find(' '));
                step.arg = planted.substr(planted.find(' ') + 1);
            }
            if (step.arg == c.point) is_shot = step.verb == "shot";
        }
        take_reference(scenario_path(c.script));
        if (is_shot) {
            expected = reference(c.point);
        } else {
            ASSERT_EQ(golden_file_screen(c.point, expected, error), 1) << error;
        }
        PtyOptions options;
        rig_.stop();
        ASSERT_TRUE(options_for(scenario, options));
        const TerminalScenarioRun run = scenario_run_terminal(scenario, options);
        EXPECT_EQ(run.error, "");
        bool seen = false;
        for (const auto& [step, screen] : run.points) {
            if (step.arg != c.point) continue;
            seen = true;
            EXPECT_FALSE(same_screen(screen, expected));
        }
        EXPECT_TRUE(seen);
    }
}
