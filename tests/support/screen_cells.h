// A whole 80x25 screen as the tests hold it, and reading its cells: rows and
// columns 1-based, always row first.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/text_run.h"

using ScreenBytes = std::vector<uint8_t>;  // 4000 bytes: character, attribute

// Where the character of cell (row, column) lies in a screen; the attribute
// follows it. Not range-checked: a column past 80 reads on into the next row.
inline size_t screen_offset(int row, int column) {
    return static_cast<size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
}
inline uint8_t screen_byte(const ScreenBytes& screen, int row, int column) {
    return screen[screen_offset(row, column)];
}
inline uint8_t screen_attribute(const ScreenBytes& screen, int row, int column) {
    return screen[screen_offset(row, column) + 1];
}
// The same cells of the headless screen as it is now.
inline uint8_t shown_byte(int row, int column) { return headless_char_at(column, row); }
inline uint8_t shown_attribute(int row, int column) { return headless_attr_at(column, row); }

// Row 1..25 of a screen as its code page 437 bytes.
std::string row_bytes(const ScreenBytes& screen, int row);

// Checks that the cells from (row, column) on hold the code page 437 bytes
// of text, all in attribute.
::testing::AssertionResult screen_holds(const ScreenBytes& screen, int row, int column,
                                        const std::string& text, uint8_t attribute);
// Checks that count cells from (row, column) on all have attribute.
::testing::AssertionResult screen_coloured(const ScreenBytes& screen, int row, int column, int count,
                                           uint8_t attribute);
// Checks every run as screen_holds does; a failure names the run.
::testing::AssertionResult screen_shows(const ScreenBytes& screen, const std::vector<TextRun>& runs);

// A cell for a failure message: its glyph, byte and attribute.
std::string describe_cell(const ScreenBytes& screen, int row, int column);
