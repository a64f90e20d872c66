// The two screens the reader carries, decoded as shipped: the menu's texts,
// columns and colours as the menu layout gives them, the logo's block
// characters, and the closing screen's rows and size.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "platform/builtin_data.h"
#include "tests/art/screen_probe.h"
#include "tests/support/menu_layout.h"
#include "tests/support/system.h"

namespace {

const ProbedCell& cell_at(const std::vector<ProbedCell>& cells, int row, int column) {
    return cells[static_cast<size_t>((row - 1) * 80 + column - 1)];
}

// A cell the clear's black blank would show: untouched, or a blank on black.
bool shows_black_blank(const ProbedCell& cell) {
    return !cell.written || (cell.ch == ' ' && (cell.attribute & 0xF0) == 0);
}

// The menu layout as the picture stores it: neither choice highlighted yet.
std::vector<TextRun> stored_menu_texts() {
    std::vector<TextRun> runs = menu_texts();
    for (int choice = 0; choice < 2; ++choice) {
        const std::vector<TextRun> row = menu_choice_row(choice, false);
        runs.insert(runs.end(), row.begin(), row.end());
    }
    return runs;
}

std::vector<ProbedCell> menu_cells() {
    fresh_system();
    return probe_packed_screen(builtin_menu_screen, builtin_menu_screen_length);
}

}  // namespace

TEST(MenuArt, HoldsEachTextOfTheLayoutAtItsColumnsInItsColours) {
    const std::vector<ProbedCell> cells = menu_cells();
    std::set<int> covered;  // cells of the layout's texts, as row * 100 + column
    for (const TextRun& t : stored_menu_texts()) {
        SCOPED_TRACE(testing::Message() << "row " << t.row << ", column " << t.column);
        for (size_t i = 0; i < t.text.size(); ++i) {
            const int column = t.column + static_cast<int>(i);
            const ProbedCell& cell = cell_at(cells, t.row, column);
            ASSERT_TRUE(cell.written) << "column " << column;
            EXPECT_EQ(cell.ch, static_cast<uint8_t>(t.text[i])) << "column " << column;
            EXPECT_EQ(cell.attribute, t.attribute) << "column " << column;
            covered.insert(t.row * 100 + column);
        }
    }
    for (int row : {12, 14, 15, 17, 18, 20}) {
        for (int column = 1; column <= 80; ++column) {
            if (covered.count(row * 100 + column) != 0) continue;
            EXPECT_TRUE(shows_black_blank(cell_at(cells, row, column)))
                << "row " << row << ", column " << column;
        }
    }
}

TEST(MenuArt, LeavesTheRowsBetweenBlank) {
    const std::vector<ProbedCell> cells = menu_cells();
    for (int row : menu_blank_rows()) {
        for (int column = 1; column <= 80; ++column)
            EXPECT_TRUE(shows_black_blank(cell_at(cells, row, column)))
                << "row " << row << ", column " << column;
    }
}

TEST(MenuArt, DrawsTheLogoInRowsSixToTenInBlockCharactersOfSeveralColours) {
    const std::vector<ProbedCell> cells = menu_cells();
    const std::string blocks = "\xDB\xDC\xDF\xDD\xDE";  // full, lower, upper, left, right
    std::set<int> colours;
    for (int row = 6; row <= 10; ++row) {
        int drawn = 0;
        for (int column = 1; column <= 80; ++column) {
            const ProbedCell& cell = cell_at(cells, row, column);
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
    const std::vector<ProbedCell> cells =
        probe_packed_screen(builtin_closing_screen, builtin_closing_screen_length);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(cell_at(cells, row, column).written, row <= 22)
                << "row " << row << ", column " << column;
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
