// The reader built with F3 planted in the viewer's table (cmake/test_readers.cmake):
// the planted script runs to its end showing its golden screens, and the
// viewer says it reads F3, which a face with keys of its own then leaves to it.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/keys_read.h"
#include "tests/support/golden.h"
#include "tests/support/keys.h"
#include "tests/support/scenario_run.h"

TEST(PlantedKey, F3OpensTheSearchAndTheViewerSaysItReadsIt) {
    Scenario scenario;
    std::string error;
    ASSERT_EQ(
        scenario_read(std::string(ZOQDOX_SOURCE_DIR) + "/tests/scenarios/planted/f3.keys", scenario, error),
        1)
        << error;
    const ScenarioRun run = scenario_run_headless(scenario);
    ASSERT_EQ(run.error, "");
    ASSERT_FALSE(run.points.empty());
    for (const auto& [step, screen] : run.points) {
        SCOPED_TRACE("f3.keys line " + std::to_string(step.line));
        EXPECT_TRUE(golden_screen_matches(step.arg, screen));
    }
    // In the viewer, before any key: F3 is read, as F1 is; F4 is not.
    fresh_system();
    headless_feed("\r");
    int f3 = -1;
    int f4 = -1;
    headless_on_read([&](size_t read) {
        if (read != 1) return;
        f3 = keys_read_extended(kScanF3);
        f4 = keys_read_extended(kScanF4);
    });
    run_program();
    headless_on_read({});
    EXPECT_EQ(f3, 1);
    EXPECT_EQ(f4, 0);
}
