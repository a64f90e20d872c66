// The export inside a whole run of the reader (export_box.keys): the
// finished box over the menu, the menu back as it was, and the file.
#include <gtest/gtest.h>

#include "tests/output/output_support.h"
#include "tests/support/golden.h"
#include "tests/support/scenario_run.h"
#include "tests/support/screen_cells.h"

namespace {

class ExportScenario : public InTempDir {};

TEST_F(ExportScenario, BoxOverTheMenuThenTheMenuAgain) {
    const ScenarioRun run = scenario_run_named("export_box");  // numbered40: "Line 0" to "Line 39"
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.result.status, 0);
    const ScreenBytes& done = run.screen("export_done");
    EXPECT_TRUE(screen_holds(done, 15, 20, "All done, ASCII.DOX Created in current dir.", 0x70));
    EXPECT_TRUE(screen_holds(done, 16, 26, "[ Press any key to continue ]", 0x70));
    EXPECT_TRUE(screen_holds(done, 12, 56, "100", 0x70));
    EXPECT_TRUE(screen_coloured(done, 13, 21, 40, 0x11));
    // The menu comes back exactly, highlight on the second choice included.
    ASSERT_EQ(run.points.back().first.arg, "menu_second");
    EXPECT_TRUE(same_screen(run.points.back().second, run.screen("menu_second")));
    EXPECT_EQ(file_bytes("ASCII.DOX").size(), static_cast<size_t>(40 * 2 + 10 * 6 + 30 * 7));
}

}  // namespace
