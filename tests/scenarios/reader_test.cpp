// The whole reader from start to exit on the headless backend, driven by the
// scenario tour.keys: beyond its golden screens, the rows that the menu,
// viewer and closing layouts fix asserted from those layouts themselves.
#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/menu_layout.h"
#include "tests/support/scenario_run.h"
#include "tests/support/screen_cells.h"
#include "tests/support/status_bars.h"

namespace {

bool row_blank(const ScreenBytes& s, int row) { return row_bytes(s, row) == std::string(80, ' '); }

class Reader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new ScenarioRun(scenario_run_named("tour")); }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    static ScenarioRun* run;
};

ScenarioRun* Reader::run = nullptr;

}  // namespace

TEST_F(Reader, RunsFromStartToExitWithStatusZero) {
    EXPECT_EQ(run->error, "");
    EXPECT_TRUE(run->result.ended);
    EXPECT_EQ(run->result.status, 0);
    for (const char* point : {"menu", "menu_second", "viewer", "viewer_end", "closing", "farewell"})
        EXPECT_FALSE(run->screen(point).empty()) << point;
}

TEST_F(Reader, MenuScreen) {
    const ScreenBytes& s = run->screen("menu");
    EXPECT_TRUE(screen_shows(s, menu_screen(0)));
    for (int row : menu_blank_rows()) EXPECT_TRUE(row_blank(s, row)) << row;
    // The logo: block characters only, and some of them on every row.
    for (int row = 6; row <= 10; ++row) {
        int blocks = 0;
        for (int c = 1; c <= 80; ++c) {
            const uint8_t ch = screen_byte(s, row, c);
            if (ch == ' ') continue;
            EXPECT_TRUE(ch >= 0xDB && ch <= 0xDF) << "row " << row << " column " << c;
            ++blocks;
        }
        EXPECT_GT(blocks, 0) << "row " << row;
    }
}

TEST_F(Reader, MenuSecondChoice) { EXPECT_TRUE(screen_shows(run->screen("menu_second"), menu_screen(1))); }

TEST_F(Reader, ViewerAtTheTop) {
    const ScreenBytes& s = run->screen("viewer");
    EXPECT_TRUE(screen_shows(s, viewer_status_bar(" 20")));  // line 21 of 105: 20 per cent
    EXPECT_TRUE(screen_shows(
        s, {
               {4, 1, "                          ZOQ-DoX \xB3 Reader's Guide", 0x1E},
               {8, 1, "   The menu offers two choices. Move the bar with Up or Down, press Enter.", 0x1E},
           }));
}

TEST_F(Reader, ViewerAtTheEnd) {
    const ScreenBytes& s = run->screen("viewer_end");
    EXPECT_TRUE(screen_shows(s, viewer_status_bar("100")));
    EXPECT_TRUE(screen_holds(s, 25, 1, "                               \xFE End of guide \xFE", 0x1E));
}

TEST_F(Reader, MenuComesBackUnchanged) {
    std::vector<const ScreenBytes*> menus;
    for (const auto& [step, screen] : run->points)
        if (step.arg == "menu") menus.push_back(&screen);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_TRUE(same_screen(*menus[1], *menus[0]));
}

TEST_F(Reader, ClosingScreen) {
    const ScreenBytes& s = run->screen("closing");
    for (int row = 23; row <= 25; ++row)
        EXPECT_TRUE(screen_holds(s, row, 1, std::string(80, ' '), 0x07)) << row;
    int drawn_rows = 0;
    for (int row = 1; row <= 22; ++row) drawn_rows += row_blank(s, row) ? 0 : 1;
    EXPECT_GT(drawn_rows, 11);
}

TEST_F(Reader, FarewellLine) {
    const ScreenBytes& s = run->final_screen;
    EXPECT_TRUE(screen_shows(s, farewell_line(1)));
    EXPECT_TRUE(screen_holds(s, 1, 35, std::string(46, ' '), 0x07));
}
