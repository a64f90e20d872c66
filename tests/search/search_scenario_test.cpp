// A search inside a whole run of the reader (tests/scenarios/matches.keys,
// whose golden screens the scenario test compares): one timed message, the
// end report, and the viewer back on the page the search began on.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "tests/support/scenario_run.h"
#include "tests/support/screen_cells.h"
#include "tests/support/status_bars.h"

namespace {

TEST(SearchScenario, ShowsThePageWithItsMatchesThenTheEndReport) {
    const ScenarioRun run = scenario_run_named("matches");
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.result.status, 0);
    EXPECT_FALSE(run.screen("search_matches").empty());
    EXPECT_FALSE(run.screen("search_end_report").empty());
    EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
}

TEST(SearchScenario, ReturnsToTheFirstPageWithTheViewersOwnStatus) {
    const ScenarioRun run = scenario_run_named("matches");
    const ScreenBytes& back = run.screen("search_back");
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(screen_shows(back, viewer_status_bar(" 36")));  // line 21 of 59
    EXPECT_TRUE(screen_holds(back, 4, 1, "Line 0: hay and more hay", 0x1E));
    // The redraw takes the highlighting away with the page.
    for (int row = 4; row <= 25; ++row) EXPECT_TRUE(screen_coloured(back, row, 1, 80, 0x1E));
}

}  // namespace
