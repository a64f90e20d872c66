// Checks of a screen's cells against expected texts and attributes, with
// failure messages that show the cell and its row.
#include "tests/support/screen_cells.h"

#include <cstdio>

#include "tests/support/golden_format.h"

namespace {

std::string hex2(unsigned value) {
    char out[3];
    std::snprintf(out, sizeof out, "%02X", value & 0xFFu);
    return out;
}

}  // namespace

std::string row_bytes(const ScreenBytes& screen, int row) {
    std::string out;
    for (int c = 1; c <= kScreenColumns; ++c) out += static_cast<char>(screen_byte(screen, row, c));
    return out;
}

std::string describe_cell(const ScreenBytes& screen, int row, int column) {
    const uint8_t ch = screen_byte(screen, row, column);
    return "'" + glyph_text(ch) + "' " + hex2(ch) + "h attr " + hex2(screen_attribute(screen, row, column));
}

::testing::AssertionResult screen_holds(const ScreenBytes& screen, int row, int column,
                                        const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = column + static_cast<int>(i);
        if (screen_byte(screen, row, c) != static_cast<uint8_t>(text[i]) ||
            screen_attribute(screen, row, c) != attribute)
            return ::testing::AssertionFailure()
                   << "(row " << row << ", column " << c << ") shows " << describe_cell(screen, row, c)
                   << ", expected '" << glyph_text(static_cast<uint8_t>(text[i])) << "' attr "
                   << hex2(attribute) << "\n  row " << row << " |" << screen_row_glyphs(screen, row) << "|";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult screen_coloured(const ScreenBytes& screen, int row, int column, int count,
                                           uint8_t attribute) {
    for (int c = column; c < column + count; ++c)
        if (screen_attribute(screen, row, c) != attribute)
            return ::testing::AssertionFailure()
                   << "(row " << row << ", column " << c << ") shows " << describe_cell(screen, row, c)
                   << ", expected attr " << hex2(attribute);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult screen_shows(const ScreenBytes& screen, const std::vector<TextRun>& runs) {
    std::string failures;
    for (const TextRun& run : runs) {
        const ::testing::AssertionResult shown =
            screen_holds(screen, run.row, run.column, run.text, run.attribute);
        if (!shown) failures += std::string("\n") + shown.message();
    }
    if (failures.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "runs not shown:" << failures;
}
