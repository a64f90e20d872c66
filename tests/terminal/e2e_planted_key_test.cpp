// The terminal reader built with F3 planted in the viewer's table
// (cmake/test_readers.cmake) runs the planted script (tests/scenarios/planted):
// F3, typed as the terminal sends it, opens the search as F1 does, with no
// change to the terminal backend.
#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/terminal/support/scenario_pty.h"

TEST(PlantedKeyOnTerminal, F3OpensTheSearchAsItsTableSays) {
    Scenario scenario;
    std::string error;
    ASSERT_EQ(
        scenario_read(std::string(ZOQDOX_SOURCE_DIR) + "/tests/scenarios/planted/f3.keys", scenario, error),
        1)
        << error;
    const TerminalScenarioRun run =
        scenario_run_terminal(scenario, PtyOptions()
                                            .with_term("xterm-256color")
                                            .with_environment("LANG=C.UTF-8")
                                            .with_program(ZOQDOX_BINARY_DIR "/tests/zoqdox-planted"));
    ASSERT_EQ(run.error, "");
    ASSERT_FALSE(run.points.empty());
    for (const auto& [step, screen] : run.points) {
        SCOPED_TRACE("f3.keys line " + std::to_string(step.line));
        EXPECT_TRUE(golden_screen_matches(step.arg, screen));
    }
}
