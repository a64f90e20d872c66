// A search inside a whole run of the reader: F1 in the viewer, a text typed
// into the dialog, a page shown with its matches, Space on to the end report,
// and the viewer back on the page the search began on. The screens of the
// page with matches and of the end report are golden screens.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "tests/support/golden.h"
#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"
#include "tests/support/status_bars.h"
#include "tests/support/system.h"

namespace {

// Sixty lines: the text searched for on lines 25 and 30 only (second page),
// a near miss on line 35, and a box character beside a match.
std::string search_manual() { return scenario_manual_file("search"); }

struct SearchRun {
    ScreenScript script;
    ScreenBytes end_report;
    RunResult run;
};

void run_search(SearchRun& s) {
    fresh_system(search_manual());
    s.script.type("\r")
        .press(kKeyF1)
        .type("needle\r\r")
        .shot("matches")
        .type(" ")
        .shot("back")
        .type(
            "\x1b\x1b"
            "x");
    s.script.feed();
    headless_on_pause([&s](int) { s.end_report = headless_screen(); });
    s.run = run_program();
}

TEST(SearchScenario, ShowsThePageWithItsMatchesThenTheEndReport) {
    SearchRun s;
    run_search(s);
    ASSERT_TRUE(s.run.ended);
    EXPECT_EQ(s.run.status, 0);
    ASSERT_EQ(s.script.taken("matches"), 1);
    EXPECT_TRUE(golden_screen_matches("search_matches", s.script.screen("matches")));
    ASSERT_FALSE(s.end_report.empty());
    EXPECT_TRUE(golden_screen_matches("search_end_report", s.end_report));
    EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
}

TEST(SearchScenario, ReturnsToTheFirstPageWithTheViewersOwnStatus) {
    SearchRun s;
    run_search(s);
    ASSERT_EQ(s.script.taken("back"), 1);
    const ScreenBytes& back = s.script.screen("back");
    EXPECT_TRUE(screen_shows(back, viewer_status_bar(" 36")));  // line 21 of 59
    EXPECT_TRUE(screen_holds(back, 4, 1, "Line 0: hay and more hay", 0x1E));
    // The redraw takes the highlighting away with the page.
    for (int row = 4; row <= 25; ++row) EXPECT_TRUE(screen_coloured(back, row, 1, 80, 0x1E));
}

}  // namespace
