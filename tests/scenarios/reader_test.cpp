// The whole reader from start to exit on the headless backend, driven by a
// key script: the screens at chosen points against golden screens, and the
// rows that the menu, viewer and closing layouts fix asserted from those
// layouts themselves.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "tests/support/golden.h"
#include "tests/support/system.h"

namespace {

// A manual of the tests' own, long enough for several pages.
std::string scenario_manual() {
    std::string text =
        "                          ZOQ-DoX \xE2\x94\x82 Reader's Guide\n"
        "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\n"
        "\n"
        "1. Starting\n"
        "   The menu offers two choices. Move the bar with Up or Down, press Enter.\n"
        "\n"
        "2. Reading\n"
        "   PgUp and PgDn turn a page, Home and End go to either end.\n"
        "   The figure after \"% Read\" tells how far down the last line shown is.\n"
        "\n"
        "3. Searching\n"
        "   F1 asks for a text; every match on a page is shown in red.\n"
        "\n";
    for (int i = 1; i <= 90; ++i)
        text += "   Paragraph " + std::to_string(i) + ": \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93 shades, \xC3\xA9t\xC3\xA9 and 100\xC2\xB0" +
                " in code page 437.\n";
    text += "\n                               \xE2\x96\xA0 End of guide \xE2\x96\xA0\n";
    return text;
}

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
        .press(kKeyDown).shot("menu_second")
        .press(kKeyUp).type("\r").shot("viewer")
        .press(kKeyEnd).shot("viewer_end")
        .type("\x1b").shot("menu_back")
        .type("\x1b").shot("closing")
        .press(kKeyF1);
    s.script.feed();
    s.run = run_program();
    s.final_screen = headless_screen();
}

struct Cells {
    int column, row;
    const char* text;
    uint8_t attr;
};

void expect_cells(const ScreenBytes& screen, std::initializer_list<Cells> cells) {
    for (const Cells& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_TRUE(cells_hold(screen, c.column, c.row, c.text, c.attr));
    }
}

bool row_blank(const ScreenBytes& s, int row) {
    for (int c = 0; c < 80; ++c)
        if (s[static_cast<size_t>(((row - 1) * 80 + c) * 2)] != ' ') return false;
    return true;
}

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
    expect_cells(s, {
        {27, 12, "D O X   D E P A R T M E N T !", 0x0C},
        {12, 14, "Do you want to read the documentation with our own viewer,", 0x0F},
        {13, 15, "or create an ASCII file of the DoX in your current dir?", 0x0F},
        {27, 17, "\xB0\xB1\xB2", 0x01}, {30, 17, "  Use our own viewer  ", 0x1F}, {52, 17, "\xB2\xB1\xB0", 0x01},
        {27, 18, "\xB0\xB1\xB2", 0x00}, {30, 18, "   Create ASCII DoX   ", 0x0C}, {52, 18, "\xB2\xB1\xB0", 0x00},
        {25, 20, "\xC4\xCD ", 0x09}, {28, 20, "Press ESC to exit ZOQ-DoX ", 0x0F}, {54, 20, "\xCD\xC4", 0x09},
    });
    for (int row : {1, 2, 3, 4, 5, 11, 13, 16, 19, 21, 22, 23, 24, 25}) EXPECT_TRUE(row_blank(s, row)) << row;
    // The logo: block characters only, and some of them on every row.
    for (int row = 6; row <= 10; ++row) {
        int blocks = 0;
        for (int c = 0; c < 80; ++c) {
            const uint8_t ch = s[static_cast<size_t>(((row - 1) * 80 + c) * 2)];
            if (ch == ' ') continue;
            EXPECT_TRUE(ch >= 0xDB && ch <= 0xDF) << "row " << row << " column " << c + 1;
            ++blocks;
        }
        EXPECT_GT(blocks, 0) << "row " << row;
    }
}

TEST_F(Reader, MenuSecondChoice) {
    const ScreenBytes& s = shots->script.screen("menu_second");
    expect_cells(s, {
        {27, 17, "\xB0\xB1\xB2", 0x00}, {30, 17, "  Use our own viewer  ", 0x0C}, {52, 17, "\xB2\xB1\xB0", 0x00},
        {27, 18, "\xB0\xB1\xB2", 0x01}, {30, 18, "   Create ASCII DoX   ", 0x1F}, {52, 18, "\xB2\xB1\xB0", 0x01},
    });
}

TEST_F(Reader, ViewerAtTheTop) {
    const ScreenBytes& s = shots->script.screen("viewer");
    EXPECT_TRUE(golden_screen_matches("viewer", s));
    expect_cells(s, {
        {1, 1, std::string(80, '\xDF').c_str(), 0x7F},
        {1, 3, std::string(80, '\xDC').c_str(), 0x78},
        {1, 2, " Quit ", 0x70}, {7, 2, "ESC", 0x74}, {37, 2, " [Mouse \x18 \x19 PgUp-PgDn Home-End]", 0x74},
        {68, 2, " \xB3% Read  20 ", 0x70},  // line 21 of 105: 20 per cent
        {1, 4, "                          ZOQ-DoX \xB3 Reader's Guide", 0x1E},
        {1, 8, "   The menu offers two choices. Move the bar with Up or Down, press Enter.", 0x1E},
    });
}

TEST_F(Reader, ViewerAtTheEnd) {
    const ScreenBytes& s = shots->script.screen("viewer_end");
    EXPECT_TRUE(golden_screen_matches("viewer_end", s));
    expect_cells(s, {
        {68, 2, " \xB3% Read 100 ", 0x70},
        {1, 25, "                               \xFE End of guide \xFE", 0x1E},
    });
}

TEST_F(Reader, MenuComesBackUnchanged) {
    EXPECT_TRUE(same_screen(shots->script.screen("menu_back"), shots->script.screen("menu")));
}

TEST_F(Reader, ClosingScreen) {
    const ScreenBytes& s = shots->script.screen("closing");
    EXPECT_TRUE(golden_screen_matches("closing", s));
    for (int row = 23; row <= 25; ++row) EXPECT_TRUE(cells_hold(s, 1, row, std::string(80, ' '), 0x07)) << row;
    int drawn_rows = 0;
    for (int row = 1; row <= 22; ++row) drawn_rows += row_blank(s, row) ? 0 : 1;
    EXPECT_GT(drawn_rows, 11);
}

TEST_F(Reader, FarewellLine) {
    const ScreenBytes& s = shots->final_screen;
    EXPECT_TRUE(golden_screen_matches("farewell", s));
    expect_cells(s, {
        {1, 1, "Thanks for choosing ", 0x0E}, {21, 1, "Z", 0x0C}, {22, 1, "O", 0x0F}, {23, 1, "Q", 0x09},
        {24, 1, "/", 0x07}, {25, 1, "Quelbrand!", 0x0B}, {35, 1, std::string(46, ' ').c_str(), 0x07},
    });
}
