// The two screens the reader carries, decoded as shipped: the menu's texts,
// columns and colours as the menu layout gives them, the logo's block
// characters, and the closing screen's rows and size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>

#include "builtin_data.h"
#include "tests/art/screen_probe.h"
#include "tests/support/system.h"

namespace {

const ProbedCell& cell_at(const std::vector<ProbedCell>& cells, int column, int row) {
    return cells[static_cast<size_t>((row - 1) * 80 + column - 1)];
}

// A cell the clear's black blank would show: untouched, or a blank on black.
bool shows_black_blank(const ProbedCell& cell) {
    return !cell.written || (cell.ch == ' ' && (cell.attribute & 0xF0) == 0);
}

struct Text {
    int row, column;
    const char* text;
    uint8_t attribute;
};

// The menu layout: row 17 and 18 as stored, before the highlight is painted.
const Text kMenuTexts[] = {
    {12, 27, "D O X   D E P A R T M E N T !", 0x0C},
    {14, 12, "Do you want to read the documentation with our own viewer,", 0x0F},
    {15, 13, "or create an ASCII file of the DoX in your current dir?", 0x0F},
    {17, 27, "\xB0\xB1\xB2", 0x00},
    {17, 30, "  Use our own viewer  ", 0x0C},
    {17, 52, "\xB2\xB1\xB0", 0x00},
    {18, 27, "\xB0\xB1\xB2", 0x00},
    {18, 30, "   Create ASCII DoX   ", 0x0C},
    {18, 52, "\xB2\xB1\xB0", 0x00},
    {20, 25, "\xC4\xCD ", 0x09},
    {20, 28, "Press ESC to exit ZOQ-DoX ", 0x0F},
    {20, 54, "\xCD\xC4", 0x09},
};

std::vector<ProbedCell> menu_cells() {
    fresh_system();
    return probe_packed_screen(builtin_menu_screen, builtin_menu_screen_length);
}

}  // namespace

TEST(MenuArt, HoldsEachTextOfTheLayoutAtItsColumnsInItsColours) {
    const std::vector<ProbedCell> cells = menu_cells();
    std::set<int> covered;  // cells of the layout's texts, as row * 100 + column
    for (const Text& t : kMenuTexts) {
        SCOPED_TRACE(testing::Message() << "row " << t.row << ", column " << t.column);
        for (size_t i = 0; i < std::strlen(t.text); ++i) {
            const int column = t.column + static_cast<int>(i);
            const ProbedCell& cell = cell_at(cells, column, t.row);
            ASSERT_TRUE(cell.written) << "column " << column;
            EXPECT_EQ(cell.ch, static_cast<uint8_t>(t.text[i])) << "column " << column;
            EXPECT_EQ(cell.attribute, t.attribute) << "column " << column;
            covered.insert(t.row * 100 + column);
        }
    }
    for (int row : {12, 14, 15, 17, 18, 20}) {
        for (int column = 1; column <= 80; ++column) {
            if (covered.count(row * 100 + column) != 0) continue;
            EXPECT_TRUE(shows_black_blank(cell_at(cells, column, row))) << "row " << row << ", column " << column;
        }
    }
}

TEST(MenuArt, LeavesTheRowsBetweenBlank) {
    const std::vector<ProbedCell> cells = menu_cells();
    for (int row : {1, 2, 3, 4, 5, 11, 13, 16, 19, 21, 22, 23, 24, 25}) {
        for (int column = 1; column <= 80; ++column)
            EXPECT_TRUE(shows_black_blank(cell_at(cells, column, row))) << "row " << row << ", column " << column;
    }
}

TEST(MenuArt, DrawsTheLogoInRowsSixToTenInBlockCharactersOfSeveralColours) {
    const std::vector<ProbedCell> cells = menu_cells();
    const std::string blocks = "\xDB\xDC\xDF\xDD\xDE";  // full, lower, upper, left, right
    std::set<int> colours;
    for (int row = 6; row <= 10; ++row) {
        int drawn = 0;
        for (int column = 1; column <= 80; ++column) {
            const ProbedCell& cell = cell_at(cells, column, row);
            if (shows_black_blank(cell)) continue;
            ASSERT_TRUE(cell.written);
            EXPECT_NE(blocks.find(static_cast<char>(cell.ch)), std::string::npos)
                << "row " << row << ", column " << column << " holds " << int{cell.ch};
            colours.insert(cell.attribute & 0x0F);
            ++drawn;
        }
        EXPECT_GT(drawn, 0) << "row " << row;
    }
    EXPECT_GE(colours.size(), 3u);
}

TEST(ClosingArt, FillsRowsOneToTwentyTwoAndLeavesTheRestToTheClear) {
    EXPECT_LE(builtin_closing_screen_length, 1388u);
    fresh_system();
    const std::vector<ProbedCell> cells = probe_packed_screen(builtin_closing_screen, builtin_closing_screen_length);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(cell_at(cells, column, row).written, row <= 22) << "row " << row << ", column " << column;
    }
}

TEST(StoredScreens, KeepTheRulesOfAValidPackedScreen) {
    const struct {
        const char* name;
        const unsigned char* bytes;
        size_t length;
    } screens[] = {
        {"menu", builtin_menu_screen, builtin_menu_screen_length},
        {"closing", builtin_closing_screen, builtin_closing_screen_length},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        EXPECT_GT(s.length, 0u);
        EXPECT_LE(s.length, 65535u);
        EXPECT_EQ(packed_screen_fault(s.bytes, s.length), "");
    }
}
