// The viewer inside whole runs: its status bar, the guards of its keys, the
// moves, the figure read and the screen it gives back.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"
#include "tests/support/status_bars.h"
#include "tests/viewer/visit.h"

namespace {

constexpr uint8_t kContent = 0x1E;  // yellow on blue
constexpr uint8_t kStatus = 0x70;   // black on light grey

std::string line(int n) { return "Line " + std::to_string(n); }

// Writes character ch in colour attr at (row, column) of page 0.
void plant(int row, int column, uint8_t ch, uint8_t attr) {
    const auto at = static_cast<uint16_t>(screen_offset(row, column));
    vmem_write(at, ch);
    vmem_write(static_cast<uint16_t>(at + 1), attr);
}

}  // namespace

TEST(ViewerStatusBar, ShowsTheEdgesTextAndColoursOfTheTable) {
    const Visit v = visit_viewer(numbered_manual(100), "");
    EXPECT_TRUE(screen_shows(v.last(), viewer_status_bar(" 21")));
}

TEST(ViewerGuards, KeysThatCannotMoveDoNothing) {
    struct Case {
        const char* name;
        int lines;
        std::string to_start, tried;
        int16_t top_line;
    } cases[] = {
        {"first page: Home, Up, PgUp", 100, "", key(kKeyHome) + key(kKeyUp) + key(kKeyPgUp), 0},
        {"last page: End, Down, PgDn", 100, key(kKeyEnd), key(kKeyEnd) + key(kKeyDown) + key(kKeyPgDn), 78},
        {"one page: every move", 22, "",
         key(kKeyHome) + key(kKeyUp) + key(kKeyPgUp) + key(kKeyEnd) + key(kKeyDown) + key(kKeyPgDn), 0},
        {"empty document: every move", 0, "",
         key(kKeyHome) + key(kKeyUp) + key(kKeyPgUp) + key(kKeyEnd) + key(kKeyDown) + key(kKeyPgDn), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Visit v = visit_viewer(numbered_manual(c.lines), c.to_start + c.tried);
        EXPECT_EQ(v.top_line.at(c.to_start.size()), c.top_line);
        EXPECT_EQ(v.last_top_line(), c.top_line);
        EXPECT_TRUE(same_screen(v.last(), v.screen.at(c.to_start.size())));
        EXPECT_EQ(v.bells, 0);
    }
}

TEST(ViewerMoves, LandOnTheLinesOfTheTable) {
    struct Case {
        const char* name;
        std::string manual, keys;
        int16_t top_line;
    } cases[] = {
        {"PgDn a whole page", numbered_manual(100), key(kKeyPgDn), 22},
        {"PgDn near the end: the last full page", numbered_manual(727),
         repeat(key(kKeyDown), 700) + key(kKeyPgDn), 705},
        {"PgDn one line short of the end", numbered_manual(100), key(kKeyEnd) + key(kKeyUp) + key(kKeyPgDn),
         78},
        // 16-bit sums would wrap at top_line + 43 and page past the end.
        {"PgDn near line 32767", std::string(32767, '\n'),
         key(kKeyEnd) + repeat(key(kKeyUp), 15) + key(kKeyPgDn), 32745},
        {"PgUp from 1", numbered_manual(100), key(kKeyDown) + key(kKeyPgUp), 0},
        {"PgUp from 21", numbered_manual(100), repeat(key(kKeyDown), 21) + key(kKeyPgUp), 0},
        {"PgUp from 22", numbered_manual(100), repeat(key(kKeyDown), 22) + key(kKeyPgUp), 0},
        {"PgUp from 23 does not realign", numbered_manual(100), repeat(key(kKeyDown), 23) + key(kKeyPgUp), 1},
        {"PgUp from 45", numbered_manual(100), repeat(key(kKeyDown), 45) + key(kKeyPgUp), 23},
        {"End", numbered_manual(100), key(kKeyEnd), 78},
        {"Home after End", numbered_manual(100), key(kKeyEnd) + key(kKeyHome), 0},
        {"Up after Down", numbered_manual(100), repeat(key(kKeyDown), 3) + key(kKeyUp), 2},
        // The same KeyCode, typed as an ordinary character: a letter of the
        // code page (╡ in 437, е in 866), not PgDn.
        {"the character 181 typed stays", numbered_manual(100), "\xB5", 0},
        {"the character 181 typed, then PgDn", numbered_manual(100), "\xB5" + key(kKeyPgDn), 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Visit v = visit_viewer(c.manual, c.keys);
        ASSERT_EQ(v.last_top_line(), c.top_line);
        if (c.manual[0] == '\n') continue;
        for (int r = 0; r < 22; ++r)
            ASSERT_EQ(row_bytes(v.last(), 4 + r), padded(line(c.top_line + r))) << "content row " << r + 1;
        EXPECT_TRUE(screen_coloured(v.last(), 4, 1, 80 * 22, kContent));
    }
}

TEST(ViewerPercentRead, PrintsTheLastLineShownAsAShareOfTheLastLine) {
    struct Case {
        const char* name;
        int lines;
        std::string keys;
        const char* figure;
    } cases[] = {
        {"727 lines at the top", 727, "", "  3"},
        {"727 lines one page on", 727, key(kKeyPgDn), "  6"},
        {"727 lines on the last page", 727, key(kKeyEnd), "100"},
        {"841 lines at the top: 2.5 rounds to even", 841, "", "  2"},
        {"22 lines", 22, "", "100"},
        {"5 lines", 5, "", "100"},
        {"1 line", 1, "", "100"},
        {"no lines", 0, "", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Visit v = visit_viewer(numbered_manual(c.lines), c.keys);
        EXPECT_TRUE(screen_holds(v.last(), 2, 77, c.figure, kStatus));
        EXPECT_TRUE(screen_holds(v.last(), 2, 80, " ", kStatus));
    }
}

// The figure is printed in 70h and the console keeps that colour, which a
// later fatal exit clears the screen in.
TEST(ViewerPercentRead, LeavesTheConsoleInBlackOnLightGrey) {
    uint8_t in_menu = 0;
    std::vector<uint8_t> in_viewer;
    VisitHooks hooks;
    hooks.before_enter = [&] { in_menu = con_attribute(); };
    hooks.at = [&](size_t) { in_viewer.push_back(con_attribute()); };
    const Visit v = visit_viewer(numbered_manual(100), key(kKeyDown) + key(kKeyPgDn), hooks);
    ASSERT_TRUE(v.run.ended);
    EXPECT_EQ(in_menu, 0x07);
    EXPECT_EQ(in_viewer, (std::vector<uint8_t>{0x70, 0x70, 0x70, 0x70, 0x70}));
}

// Every content row gets a marker in column 80 before the step; afterwards
// the 21 moved rows carry their markers one row on and the one new row none.
TEST(ViewerLineSteps, MoveTwentyOneRowsAndWriteOneLine) {
    struct Case {
        const char* name;
        KeyCode step;
        int16_t top_after;
        int dy;         // where each marker goes
        int fresh_row;  // the screen row written anew
    } cases[] = {{"Down", kKeyDown, 4, -1, 25}, {"Up", kKeyUp, 2, +1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string keys = repeat(key(kKeyDown), 3) + key(c.step);
        VisitHooks hooks;
        hooks.at = [&](size_t n) {
            if (n != 6) return;
            for (int r = 4; r <= 25; ++r)
                plant(r, 80, static_cast<uint8_t>('A' + r - 4), static_cast<uint8_t>(0x40 + r));
        };
        const Visit v = visit_viewer(numbered_manual(100), keys, hooks);
        const ScreenBytes& before = v.screen.at(6);
        const ScreenBytes& after = v.last();
        ASSERT_EQ(v.last_top_line(), c.top_after);
        for (int r = 4; r <= 25; ++r) {
            SCOPED_TRACE(r);
            if (r == c.fresh_row) {
                EXPECT_EQ(row_bytes(after, r), padded(line(c.top_after + r - 4)));
                EXPECT_TRUE(screen_coloured(after, r, 1, 80, kContent));
            } else {
                EXPECT_TRUE(screen_holds(after, r, 80, std::string(1, static_cast<char>('A' + r - c.dy - 4)),
                                         static_cast<uint8_t>(0x40 + r - c.dy)));
                EXPECT_EQ(row_bytes(after, r).substr(0, 79), row_bytes(before, r - c.dy).substr(0, 79));
            }
        }
        // The status bar stays, but for its figure.
        EXPECT_EQ(row_bytes(after, 1), row_bytes(before, 1));
        EXPECT_EQ(row_bytes(after, 2).substr(0, 76), row_bytes(before, 2).substr(0, 76));
        EXPECT_EQ(row_bytes(after, 3), row_bytes(before, 3));
    }
}

TEST(ViewerScreenCopy, EscGivesBackTheScreenAsItWasOnEntry) {
    std::mt19937 random(61);
    VisitHooks hooks;
    hooks.before_enter = [&] {
        // Anything at all on the screen, but the menu's two choice rows,
        // whose highlight the menu repaints when the viewer returns.
        for (int r = 1; r <= 25; ++r)
            if (r != 17 && r != 18)
                for (int c = 1; c <= 80; ++c)
                    plant(r, c, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()));
    };
    const std::string keys = key(kKeyPgDn) + key(kKeyDown) + key(kKeyEnd) + key(kKeyUp) + key(kKeyHome) + "q";
    const Visit v = visit_viewer(numbered_manual(300), keys, hooks);
    ASSERT_FALSE(v.menu_again.empty());
    EXPECT_NE(v.last(), v.menu);
    EXPECT_TRUE(same_screen(v.menu_again, v.menu));
}

TEST(ViewerShortDocument, LeavesTheRowsBelowItsLinesAlone) {
    VisitHooks hooks;
    hooks.before_enter = [] {
        for (int r = 4; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) plant(r, c, static_cast<uint8_t>('a' + (c + r) % 26), 0x4B);
    };
    const Visit v = visit_viewer(numbered_manual(5), key(kKeyDown) + key(kKeyEnd), hooks);
    for (int r = 4; r <= 8; ++r) {
        EXPECT_EQ(row_bytes(v.last(), r), padded(line(r - 4)));
        EXPECT_TRUE(screen_coloured(v.last(), r, 1, 80, kContent));
    }
    for (int r = 9; r <= 25; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(row_bytes(v.last(), r), row_bytes(v.menu, r));
        EXPECT_TRUE(screen_coloured(v.last(), r, 1, 80, 0x4B));
    }
}

TEST(ViewerLines, ShorterLinesArePaddedWithBlanksAndFullLinesAreNot) {
    const std::string full(80, 'F');
    const Visit v = visit_viewer("short\n" + full + "\n\n", "");
    EXPECT_TRUE(screen_holds(v.last(), 4, 1, padded("short"), kContent));
    EXPECT_TRUE(screen_holds(v.last(), 5, 1, full, kContent));
    EXPECT_TRUE(screen_holds(v.last(), 6, 1, padded(""), kContent));
}

// The search is the search's own; what the viewer owes it: F1 starts it,
// and afterwards the status text and the page are drawn anew. A typed
// character whose code is an extended key's (159 is F1's, 160 F2's, 181
// PgDn's: ƒ, á and ╡ in code page 437, Я, а and е in 866) is a letter and
// does nothing.
TEST(ViewerSearchKey, F1StartsTheSearchAndALetterOfTheSameCodeDoesNothing) {
    const std::string tail = "\x1b";  // leaves the search dialog's text field
    const Visit f1 = visit_viewer(numbered_manual(100), key(kKeyF1) + tail);
    ASSERT_TRUE(f1.run.ended);
    for (const char* typed : {"\x9F", "\xA0", "\xB5"}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(typed[0])));
        const Visit letter = visit_viewer(numbered_manual(100), std::string(typed) + "\x1b");
        ASSERT_TRUE(letter.run.ended);
        EXPECT_TRUE(same_screen(letter.screen.at(1), letter.screen.at(0))) << "the page stays as it was";
        EXPECT_FALSE(same_screen(letter.screen.at(1), f1.screen.at(2)));
        EXPECT_TRUE(headless_printer_stream().empty());
    }
}

TEST(ViewerSearchKey, RedrawsTheStatusBarAndThePageAfterTheSearch) {
    VisitHooks hooks;
    hooks.at = [](size_t n) {
        if (n != 2) return;
        for (int c = 1; c <= 80; ++c) plant(2, c, '#', 0x4F);
        for (int r = 4; r <= 25; ++r) plant(r, 40, '#', 0x4F);
    };
    // A cancelled search; then, on a found page left with Esc, the page shows
    // without its highlighting and with the figure of its place.
    const std::string found = key(kKeyF1) + "line 30\r\r" + "\x1b";
    const Visit v = visit_viewer(numbered_manual(100), key(kKeyDown) + key(kKeyF1) + "\x1b" + found, hooks);
    const ScreenBytes& cancelled = v.screen.at(5);
    EXPECT_EQ(v.top_line.at(5), 1);
    EXPECT_TRUE(screen_shows(cancelled, viewer_status_bar(" 22")));
    for (int r = 4; r <= 25; ++r) EXPECT_TRUE(screen_holds(cancelled, r, 1, padded(line(r - 3)), kContent));
    // Searched from line 1 on: the page of line 30 starts at 23.
    EXPECT_EQ(v.last_top_line(), 23);
    for (int r = 4; r <= 25; ++r) EXPECT_TRUE(screen_holds(v.last(), r, 1, padded(line(r + 19)), kContent));
    EXPECT_TRUE(screen_shows(v.last(), viewer_status_bar(" 44")));
}

TEST(ViewerPrintKey, F2HandsOverToPrintingWhichLeavesTheScreenAsItWas) {
    VisitHooks hooks;
    hooks.setup = [] { headless_set_printer(0x01, 0x01); };  // time-out: not ready
    const Visit v = visit_viewer(numbered_manual(100), key(kKeyDown) + key(kKeyF2), hooks);
    EXPECT_FALSE(headless_printer_calls().empty());
    EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
    EXPECT_EQ(v.last_top_line(), 1);
    EXPECT_TRUE(same_screen(v.last(), v.screen.at(2)));
}

// The search text and the case option carry over from one dialog to the next
// within a visit, and every visit starts with an empty text, case ignored.
TEST(ViewerSearchKey, EachVisitStartsTheDialogAfreshAndKeepsItWithinTheVisit) {
    fresh_system(numbered_manual(100));
    ScreenScript script;
    // A text found nowhere, with case matched: straight to the end report.
    script.type("\r")
        .press(kKeyF1)
        .type("zq\r \r")
        .press(kKeyF1)
        .shot("same visit")
        .type("\x1b\x1b")
        .type("\r")
        .press(kKeyF1)
        .shot("next visit")
        .type("\x1b\x1b")
        .type(
            "\x1b"
            "x");
    script.feed();
    ASSERT_TRUE(run_program().ended);
    const ScreenBytes& same = script.screen("same visit");
    EXPECT_TRUE(screen_holds(same, 12, 25, "zq" + std::string(30, '\xB0'), kContent));
    EXPECT_TRUE(screen_holds(same, 15, 37, "YES", kContent));
    EXPECT_TRUE(screen_holds(same, 15, 42, "no", kStatus));
    const ScreenBytes& next = script.screen("next visit");
    EXPECT_TRUE(screen_holds(next, 12, 25, std::string(32, '\xB0'), kContent));
    EXPECT_TRUE(screen_holds(next, 15, 37, "yes", kStatus));
    EXPECT_TRUE(screen_holds(next, 15, 42, "NO", kContent));
}
