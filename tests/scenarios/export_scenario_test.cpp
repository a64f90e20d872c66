// The export inside a whole run of the reader: Down to the second choice,
// Enter, the progress box over the menu at its end, a key, and the menu back
// as it was. The finished box is a golden screen.
#include <gtest/gtest.h>

#include "tests/output/output_support.h"
#include "tests/support/golden.h"
#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"

namespace {

class ExportScenario : public InTempDir {};

TEST_F(ExportScenario, BoxOverTheMenuThenTheMenuAgain) {
    fresh_system(scenario_manual_file("numbered40"));  // "Line 0" to "Line 39"
    ScreenScript script;
    script.press(kKeyDown).shot("menu").type("\r").shot("done").type("x").shot("back").type(
        "\x1b"
        "x");
    script.feed();
    const RunResult run = run_program();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    const ScreenBytes& done = script.screen("done");
    EXPECT_TRUE(golden_screen_matches("export_done", done));
    EXPECT_TRUE(screen_holds(done, 15, 20, "All done, ASCII.DOX Created in current dir.", 0x70));
    EXPECT_TRUE(screen_holds(done, 16, 26, "[ Press any key to continue ]", 0x70));
    EXPECT_TRUE(screen_holds(done, 12, 56, "100", 0x70));
    EXPECT_TRUE(screen_coloured(done, 13, 21, 40, 0x11));
    // The menu comes back exactly, highlight on the second choice included.
    EXPECT_TRUE(same_screen(script.screen("back"), script.screen("menu")));
    EXPECT_EQ(file_bytes("ASCII.DOX").size(), static_cast<size_t>(40 * 2 + 10 * 6 + 30 * 7));
}

}  // namespace
