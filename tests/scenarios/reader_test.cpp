// The whole reader from start to exit on the headless backend, driven by a
// key script: the screens at chosen points against golden screens, and the
// rows that the menu, viewer and closing layouts fix asserted from those
// layouts themselves.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "tests/support/golden.h"
#include "tests/support/keys.h"
#include "tests/support/menu_layout.h"
#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"
#include "tests/support/status_bars.h"
#include "tests/support/system.h"

namespace {

// A manual of the tests' own, long enough for several pages: a title with a
// box character, numbered sections, and paragraphs of shades and accents.
std::string scenario_manual() { return scenario_manual_file("guide"); }

struct Shots {
    ScreenScript script;
    RunResult run;
    ScreenBytes final_screen;
};

// Menu, both choices, the viewer at its top and its end, back to the menu,
// the closing screen and the farewell.
void run_scenario(Shots& s) {
    fresh_system(scenario_manual());
    s.script.shot("menu")
        .press(kKeyDown)
        .shot("menu_second")
        .press(kKeyUp)
        .type("\r")
        .shot("viewer")
        .press(kKeyEnd)
        .shot("viewer_end")
        .type("\x1b")
        .shot("menu_back")
        .type("\x1b")
        .shot("closing")
        .press(kKeyF1);
    s.script.feed();
    s.run = run_program();
    s.final_screen = headless_screen();
}

bool row_blank(const ScreenBytes& s, int row) { return row_bytes(s, row) == std::string(80, ' '); }

class Reader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shots = new Shots;
        run_scenario(*shots);
    }
    static void TearDownTestSuite() {
        delete shots;
        shots = nullptr;
    }
    static Shots* shots;
};

Shots* Reader::shots = nullptr;

}  // namespace

TEST_F(Reader, RunsFromStartToExitWithStatusZero) {
    EXPECT_TRUE(shots->run.ended);
    EXPECT_EQ(shots->run.status, 0);
    for (const char* point : {"menu", "menu_second", "viewer", "viewer_end", "menu_back", "closing"})
        EXPECT_EQ(shots->script.taken(point), 1) << point;
}

TEST_F(Reader, MenuScreen) {
    const ScreenBytes& s = shots->script.screen("menu");
    EXPECT_TRUE(golden_screen_matches("menu", s));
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

TEST_F(Reader, MenuSecondChoice) {
    const ScreenBytes& s = shots->script.screen("menu_second");
    EXPECT_TRUE(screen_shows(s, menu_screen(1)));
}

TEST_F(Reader, ViewerAtTheTop) {
    const ScreenBytes& s = shots->script.screen("viewer");
    EXPECT_TRUE(golden_screen_matches("viewer", s));
    EXPECT_TRUE(screen_shows(s, viewer_status_bar(" 20")));  // line 21 of 105: 20 per cent
    EXPECT_TRUE(screen_shows(
        s, {
               {4, 1, "                          ZOQ-DoX \xB3 Reader's Guide", 0x1E},
               {8, 1, "   The menu offers two choices. Move the bar with Up or Down, press Enter.", 0x1E},
           }));
}

TEST_F(Reader, ViewerAtTheEnd) {
    const ScreenBytes& s = shots->script.screen("viewer_end");
    EXPECT_TRUE(golden_screen_matches("viewer_end", s));
    EXPECT_TRUE(screen_shows(s, viewer_status_bar("100")));
    EXPECT_TRUE(screen_holds(s, 25, 1, "                               \xFE End of guide \xFE", 0x1E));
}

TEST_F(Reader, MenuComesBackUnchanged) {
    EXPECT_TRUE(same_screen(shots->script.screen("menu_back"), shots->script.screen("menu")));
}

TEST_F(Reader, ClosingScreen) {
    const ScreenBytes& s = shots->script.screen("closing");
    EXPECT_TRUE(golden_screen_matches("closing", s));
    for (int row = 23; row <= 25; ++row)
        EXPECT_TRUE(screen_holds(s, row, 1, std::string(80, ' '), 0x07)) << row;
    int drawn_rows = 0;
    for (int row = 1; row <= 22; ++row) drawn_rows += row_blank(s, row) ? 0 : 1;
    EXPECT_GT(drawn_rows, 11);
}

TEST_F(Reader, FarewellLine) {
    const ScreenBytes& s = shots->final_screen;
    EXPECT_TRUE(golden_screen_matches("farewell", s));
    EXPECT_TRUE(screen_shows(s, farewell_line(1)));
    EXPECT_TRUE(screen_holds(s, 1, 35, std::string(46, ' '), 0x07));
}
