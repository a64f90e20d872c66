// Text output into windows: single cells, centring, padded writes, colour
// markup, recolouring, and the timed message box.
#include "screen/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"
#include "screen/window_text.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

std::string row_text(int row, int first, int last) {
    return headless_row_bytes(row).substr(static_cast<size_t>(first - 1),
                                          static_cast<size_t>(last - first + 1));
}

void fill_with_pattern() {
    for (int i = 0; i < 2000; ++i)
        cell_store(static_cast<int16_t>(i), static_cast<uint8_t>(33 + i % 90), static_cast<uint8_t>(i * 13));
}

TextWindow make_window(int16_t x, int16_t y, int16_t width, int16_t height, int16_t fg, int16_t bg) {
    TextWindow w;
    window_create(&w, x, y, width, height, fg, bg);
    return w;
}

}  // namespace

TEST(PutChar, ColumnZeroContinuesAtTheCursorAndWrapsToTheNextScreenRow) {
    fresh_system();
    TextWindow w = make_window(60, 3, 10, 2, kYellow, kBlue);  // interior columns 61-70
    window_write(&w, "abc", 18, 1);                            // columns 78-80 of row 4
    window_put_char(&w, 'd', 0, 99);                           // the row is ignored
    window_put_char(&w, 'e', 0, 0);
    EXPECT_EQ(row_text(4, 78, 80), "abc");
    EXPECT_EQ(row_text(5, 1, 2), "de");
    EXPECT_EQ(shown_attribute(5, 1), 0x1E);
    EXPECT_EQ(w.cursor, cell_index(3, 5));
}

TEST(PutChar, ColouredWritesTakeColumnZeroAsTheFrameColumn) {
    fresh_system();
    TextWindow w = make_window(10, 5, 20, 3, kYellow, kBlue);
    window_write(&w, "xyz", 4, 2);
    window_put_char_colored(&w, '!', 0, 2, kWhite, kRed);
    EXPECT_EQ(shown_byte(7, 10), '!');
    EXPECT_EQ(shown_attribute(7, 10), 0x4F);
    EXPECT_EQ(w.cursor, cell_index(11, 7));
    // Only the low byte of the character and of the attribute is stored.
    window_put_char_colored(&w, 0x1C4, 1, 1, 0x10F, kBlack);
    EXPECT_EQ(shown_byte(6, 11), 0xC4);
    EXPECT_EQ(shown_attribute(6, 11), 0x0F);
}

TEST(WindowGoto, MovesTheWriteAndTextCursorsButNeverOffTheScreen) {
    fresh_system();
    TextWindow w = make_window(0, 1, 80, 1, kBlack, kLightGrey);
    window_goto(&w, 77, 1);
    EXPECT_EQ(w.cursor, cell_index(77, 2));
    EXPECT_EQ(con_cursor_column(), 77);
    EXPECT_EQ(con_cursor_row(), 2);
    window_goto(&w, 81, 1);
    EXPECT_EQ(w.cursor, cell_index(81, 2));
    EXPECT_EQ(con_cursor_column(), 77);
    EXPECT_EQ(con_cursor_row(), 2);
    window_goto(&w, 0, 1);  // the frame column 0 is off the screen too
    EXPECT_EQ(con_cursor_column(), 77);
}

TEST(CenteredColumn, HalvesTheUnsignedDifference) {
    struct Case {
        int16_t width;
        const char* text;
        int16_t column;
    } cases[] = {
        {38, "0123456789", 15},
        {39, "0123456789", 15},
        {80, "", 41},
        {10, "0123456789", 1},
        {1, "ab", -32768},  // (1 - 2) as unsigned 16-bit is 65535: half is
                            // 32767, + 1
        {10, "0123456789ab", -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", \"" << c.text << "\"");
        const TextWindow w = make_window(5, 5, c.width, 1, kBlack, kLightGrey);
        EXPECT_EQ(centered_column(&w, c.text), c.column);
    }
}

TEST(WindowWrite, CentresWithColumnZeroAndWritesEachCharacterInPlace) {
    fresh_system();
    TextWindow w = make_window(0, 10, 38, 5, kBlack, kLightGrey);  // interior columns 22-59
    window_write(&w, "0123456789", 0, 2);
    EXPECT_EQ(row_text(12, 36, 45), "0123456789");
    EXPECT_EQ(shown_attribute(12, 36), 0x70);
    window_write_colored(&w, "abc", 0, 3, kRed, kBlue);
    EXPECT_EQ(row_text(13, 39, 41), "abc");
    EXPECT_EQ(shown_attribute(13, 39), 0x14);
    EXPECT_EQ(w.attribute, 0x70);
}

TEST(WindowWrite, AnEmptyTextCentredWritesNothing) {
    fresh_system();
    fill_with_pattern();
    const std::vector<uint8_t> before = headless_screen();
    TextWindow w = make_window(0, 10, 38, 5, kBlack, kLightGrey);
    window_write(&w, "", 0, 1);
    window_write_colored(&w, "", 0, 1, kRed, kBlue);
    window_write_markup(&w, "", 0, 1);
    EXPECT_EQ(headless_screen(), before);
}

TEST(WindowWritePadded, FillsUpToTheFieldWidthAndNeverCuts) {
    struct Case {
        const char* name;
        int16_t field_width, fill, fill_char;
        std::string row;  // columns 1-80 of the interior row
    } cases[] = {
        {"blanks to column 80", 80, 32, 176, "abc" + std::string(77, ' ')},
        {"fill 0 takes fill_char", 80, 0, 176, "abc" + std::string(77, '\xB0')},
        {"a changed fill_char", 10, 0, '-', "abc-------" + std::string(70, '.')},
        {"the low byte of fill", 6, 0x12A, 176, "abc***" + std::string(74, '.')},
        {"a field narrower than the text", 2, 32, 176, "abc" + std::string(77, '.')},
        {"a negative field", -5, 32, 176, "abc" + std::string(77, '.')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        TextWindow w = make_window(0, 3, 80, 22, kYellow, kBlue);
        for (int column = 1; column <= 80; ++column)
            window_put_char(&w, '.', static_cast<int16_t>(column), 5);
        text_set_fill_char(c.fill_char);
        window_write_padded(&w, "abc", 1, 5, c.field_width, c.fill);
        EXPECT_EQ(headless_row_bytes(8), c.row);
        EXPECT_EQ(headless_row_bytes(9), std::string(80, ' '));
        EXPECT_EQ(shown_attribute(8, 80), 0x1E);
    }
}

TEST(FillChar, StartsAsTheLightShade) {
    fresh_system();
    EXPECT_EQ(text_fill_char(), 176);
    text_set_fill_char('x');
    fresh_system();
    EXPECT_EQ(text_fill_char(), 176);
}

TEST(WindowWriteMarkup, ColoursCentresOnVisibleCharactersAndHidesTheCodes) {
    struct Case {
        const char* name;
        int16_t width, fg, bg, col;
        const char* text;
        int first_column;   // interior column of the first visible character
        std::string shown;  // the visible characters
        std::vector<uint8_t> attributes;
    } cases[] = {
        {"a code and two letters centre on 2", 10, kBlack, kLightGrey, 0, "|04ab", 5, "ab", {0x74, 0x74}},
        {"no bars: the window's fg", 10, kYellow, kBlue, 0, "abcd", 4, "abcd", {0x1E, 0x1E, 0x1E, 0x1E}},
        {"the status line example",
         30,
         kBlack,
         kLightGrey,
         2,
         "|00Search |04F1|00!",
         2,
         "Search F1!",
         {0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x74, 0x74, 0x70}},
        {"16 is black with blink", 10, kYellow, kBlue, 1, "a|16b", 1, "ab", {0x1E, 0x90}},
        {"codes back to back", 10, kYellow, kBlue, 1, "|12|15x", 1, "x", {0x1F}},
        {"longer than the width centres to the left",
         4,
         kYellow,
         kBlue,
         0,
         "|09abcdefgh",
         -1,
         "abcdefgh",
         {0x19, 0x19, 0x19, 0x19, 0x19, 0x19, 0x19, 0x19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        TextWindow w = make_window(0, 10, c.width, 1, c.fg, c.bg);
        const int first = w.x + c.first_column;  // screen column
        window_write_markup(&w, c.text, c.col, 1);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const int16_t at = cell_index(static_cast<int16_t>(first + static_cast<int>(i)), 11);
            SCOPED_TRACE(testing::Message() << "character " << i);
            EXPECT_EQ(cell_char(at), static_cast<uint8_t>(c.shown[i]));
            EXPECT_EQ(cell_attribute(at), c.attributes[i]);
        }
        // Nothing beyond the visible characters is written.
        const auto after = static_cast<int16_t>(first + static_cast<int>(c.shown.size()));
        EXPECT_EQ(cell_char(cell_index(after, 11)), ' ');
        EXPECT_EQ(cell_attribute(cell_index(after, 11)), 0x07);
        EXPECT_EQ(cell_attribute(cell_index(static_cast<int16_t>(first - 1), 11)), 0x07);
    }
}

TEST(WindowWriteMarkup, ABarWithoutTwoCharactersEndsTheText) {
    // The bytes after the terminator must never be read, so the text sits at
    // the end of a buffer the sanitizer guards.
    for (const char* tail : {"|", "|0"}) {
        SCOPED_TRACE(tail);
        fresh_system();
        const std::string text = std::string("ab") + tail;
        std::vector<char> exact(text.begin(), text.end());
        exact.push_back('\0');
        window_write_markup(screen_window(), exact.data(), 1, 1);
        EXPECT_EQ(row_text(1, 1, 4), "ab  ");
        EXPECT_EQ(shown_attribute(1, 1), 0x10);
        EXPECT_EQ(shown_attribute(1, 3), 0x07);
    }
}

TEST(WindowRecolorBackground, NewBackgroundForCountCellsKeepingCharactersAndForeground) {
    struct Case {
        const char* name;
        int16_t col, count;
        int first, last;  // screen columns of row 6 that change
    } cases[] = {
        {"count 0 is the width", 1, 0, 6, 17},
        {"three cells", 4, 3, 9, 11},
        {"column 0 is the frame column", 0, 2, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        fill_with_pattern();
        std::vector<uint8_t> expected = headless_screen();
        for (int column = c.first; column <= c.last; ++column) {
            uint8_t& attribute = expected[screen_offset(6, column) + 1];
            attribute = static_cast<uint8_t>((attribute & 0x0F) | 0xC0);
        }
        TextWindow w = make_window(5, 5, 12, 3, kYellow, kBlue);
        window_recolor_background(&w, c.col, 1, kLightRed, c.count);
        EXPECT_EQ(headless_screen(), expected);
        EXPECT_EQ(w.cursor, cell_index(5, 5));
    }
}

TEST(PaintAttributeRun, SetsTheAttributeOfAbsoluteCellsInScreenOrder) {
    fresh_system();
    fill_with_pattern();
    std::vector<uint8_t> expected = headless_screen();
    for (int column = 78; column <= 80; ++column) expected[screen_offset(17, column) + 1] = 0x1F;
    for (int column = 1; column <= 2; ++column) expected[screen_offset(18, column) + 1] = 0x1F;
    paint_attribute_run(78, 17, kWhite, kBlue, 5);
    EXPECT_EQ(headless_screen(), expected);
}

TEST(MessageBox, ShowsTheTextInASavedBoxBeepsWaitsAndPutsTheScreenBack) {
    fresh_system();
    fill_with_pattern();
    const std::vector<uint8_t> before = headless_screen();
    const size_t blocks = headless_live_blocks();
    std::vector<uint8_t> shown;
    int bells_shown = -1;
    headless_on_read([&](size_t) {
        shown = headless_screen();
        bells_shown = headless_bells();
        // Other output over the box and one cell around its saved area.
        for (int row = 10; row <= 14; ++row)
            for (int column = 29; column <= 50; ++column)
                cell_store(cell_index(static_cast<int16_t>(column), static_cast<int16_t>(row)), '#', 0x4F);
    });
    headless_feed("k");
    message_box("  End of Search!  ", 0, 12, kBlack, kLightGrey, 0);  // 18 characters
    headless_on_read(nullptr);

    EXPECT_EQ(headless_keys_left(), 0u);  // wait 0 reads one key
    EXPECT_TRUE(headless_pauses().empty());
    EXPECT_EQ(bells_shown, 1);  // the bell sounds before the wait
    EXPECT_EQ(headless_bells(), 1);
    EXPECT_EQ(headless_live_blocks(), blocks);
    // The saved area is columns 30-49 of rows 11-13: put back whole, nothing more.
    std::vector<uint8_t> restored = before;
    for (int row = 10; row <= 14; ++row)
        for (int column = 29; column <= 50; ++column)
            if (row == 10 || row == 14 || column == 29 || column == 50) {
                restored[screen_offset(row, column)] = '#';
                restored[screen_offset(row, column) + 1] = 0x4F;
            }
    EXPECT_EQ(headless_screen(), restored);
    ASSERT_EQ(shown.size(), before.size());
    std::vector<uint8_t> expected = before;
    for (int column = 31; column <= 48; ++column) {
        expected[screen_offset(11, column)] = 223;
        expected[screen_offset(11, column) + 1] = 0x7F;
        expected[screen_offset(12, column)] = static_cast<uint8_t>("  End of Search!  "[column - 31]);
        expected[screen_offset(12, column) + 1] = 0x70;
        expected[screen_offset(13, column)] = 220;
        expected[screen_offset(13, column) + 1] = 0x78;
    }
    // The side columns 30 and 49 are saved but not painted.
    EXPECT_EQ(shown, expected);
}

TEST(MessageBox, AWaitOfMillisecondsPausesInsteadOfReadingAKey) {
    fresh_system();
    message_box("  Printer not ready!  ", 0, 12, kBlack, kLightGrey, 1500);
    ASSERT_EQ(headless_pauses().size(), 1u);
    EXPECT_EQ(headless_pauses()[0], 1500);
    EXPECT_EQ(headless_bells(), 1);
    EXPECT_EQ(headless_row_bytes(12), std::string(80, ' '));
}

TEST(MessageBox, AnExplicitColumnPutsTheFirstCharacterThere) {
    fresh_system();
    std::vector<uint8_t> shown;
    headless_on_read([&](size_t) { shown = headless_screen(); });
    headless_feed("k");
    message_box("hi", 5, 3, kWhite, kRed, 0);
    headless_on_read(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[screen_offset(3, 5)], 'h');
    EXPECT_EQ(shown[screen_offset(3, 6)], 'i');
    EXPECT_EQ(shown[screen_offset(3, 5) + 1], 0x4F);
    EXPECT_EQ(shown[screen_offset(2, 5)], 223);
    EXPECT_EQ(shown[screen_offset(4, 6)], 220);
    EXPECT_EQ(shown[screen_offset(2, 4)], ' ');
}
