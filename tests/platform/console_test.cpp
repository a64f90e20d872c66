// The video memory and the text console emulated over it, shared by both
// backends; and the scripted services of the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/screen_cells.h"

namespace {

uint16_t vmem_offset(int row, int column) { return static_cast<uint16_t>(screen_offset(row, column)); }

// Row r holds "r" as a letter in every cell, each row its own attribute.
void fill_rows() {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            vmem_write(vmem_offset(row, column), static_cast<uint8_t>('A' + row - 1));
            vmem_write(static_cast<uint16_t>(vmem_offset(row, column) + 1), static_cast<uint8_t>(row));
        }
}

char letter_at(int row, int column) { return static_cast<char>(shown_byte(row, column)); }

}  // namespace

TEST(VideoMemory, CopiesOverlapSafelyAndWrapAtTheEndOfTheSegment) {
    struct Case {
        const char* name;
        uint16_t dst, src, count;
    } cases[] = {
        {"forward overlap", 0x0102, 0x0100, 8},
        {"backward overlap", 0x0100, 0x0102, 8},
        {"across the end of the segment", 0x0002, 0xFFFC, 8},
        {"the source wraps, the target does not", 0x2000, 0xFFFE, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        for (int at = 0; at < 65536; ++at)
            vmem_write(static_cast<uint16_t>(at), static_cast<uint8_t>(at * 31 + 7));
        std::vector<uint8_t> source;
        for (uint16_t i = 0; i < c.count; ++i) source.push_back(vmem_read(static_cast<uint16_t>(c.src + i)));
        vmem_copy(c.dst, c.src, c.count);
        for (uint16_t i = 0; i < c.count; ++i)
            EXPECT_EQ(vmem_read(static_cast<uint16_t>(c.dst + i)), source[i]) << i;
    }
}

TEST(Console, StartsLightGreyOnBlackBlankWithTheCursorTopLeft) {
    headless_reset();
    EXPECT_EQ(con_attribute(), 0x07);
    EXPECT_EQ(con_cursor_column(), 1);
    EXPECT_EQ(con_cursor_row(), 1);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(headless_row_bytes(row), std::string(80, ' '));
        EXPECT_EQ(shown_attribute(row, 80), 0x07);
    }
}

TEST(Console, ColoursChangeOneHalfOfTheAttribute) {
    // The text colour owns the foreground and the blink bit, the background
    // bits 4-6 only.
    struct Case {
        const char* name;
        uint8_t before;
        bool text;  // else the background
        int colour;
        uint8_t after;
    } cases[] = {
        {"text colour keeps the background", 0x1E, true, 12, 0x1C},
        {"background keeps the text colour", 0x1C, false, 7, 0x7C},
        {"text colour clears a blink bit it lacks", 0x9E, true, 7, 0x17},
        {"text colour with blink sets it", 0x1E, true, 0x8C, 0x9C},
        {"background keeps the blink bit", 0x8E, false, 1, 0x9E},
        {"background takes three bits", 0x0E, false, 9, 0x1E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        con_set_attribute(c.before);
        if (c.text) {
            con_set_text_color(c.colour);
        } else {
            con_set_background(c.colour);
        }
        EXPECT_EQ(con_attribute(), c.after);
    }
}

TEST(Console, WritesAtTheCursorWrapsAndScrollsInsideTheActiveArea) {
    headless_reset();
    fill_rows();
    con_set_area(11, 21, 20, 22);  // ten columns, two rows
    con_set_attribute(0x4F);
    con_write("0123456789abc");  // wraps after the tenth character
    EXPECT_EQ(headless_row_bytes(21).substr(10, 10), "0123456789");
    EXPECT_EQ(headless_row_bytes(22).substr(10, 3), "abc");
    EXPECT_EQ(shown_attribute(22, 11), 0x4F);
    con_write("\r\nnext\x07");  // below the area's bottom: the area scrolls
    EXPECT_EQ(headless_row_bytes(21).substr(10, 3), "abc");
    EXPECT_EQ(headless_row_bytes(22).substr(10, 10), "next      ");
    EXPECT_EQ(shown_attribute(22, 20), 0x4F);
    EXPECT_EQ(headless_bells(), 1);
    EXPECT_EQ(con_cursor_column(), 15);
    EXPECT_EQ(con_cursor_row(), 22);
    // Outside the area nothing moved.
    EXPECT_EQ(letter_at(21, 10), 'U');
    EXPECT_EQ(letter_at(22, 21), 'V');
    EXPECT_EQ(letter_at(20, 11), 'T');
    EXPECT_EQ(letter_at(23, 11), 'W');
}

TEST(Console, GotoIsRelativeToTheAreaAndIgnoredOffIt) {
    headless_reset();
    con_set_area(11, 6, 70, 20);
    EXPECT_EQ(con_cursor_column(), 11);
    EXPECT_EQ(con_cursor_row(), 6);
    con_goto(5, 3);
    EXPECT_EQ(con_cursor_column(), 15);
    EXPECT_EQ(con_cursor_row(), 8);
    const std::pair<int, int> off_the_area[] = {{0, 1}, {1, 0}, {61, 1}, {1, 16}};
    for (const auto& [column, row] : off_the_area) {
        con_goto(column, row);
        EXPECT_EQ(con_cursor_column(), 15);
        EXPECT_EQ(con_cursor_row(), 8);
    }
    con_set_area(0, 1, 80, 25);  // off the screen: ignored
    EXPECT_EQ(con_cursor_column(), 15);
    con_clear();
    EXPECT_EQ(con_cursor_column(), 11);
    EXPECT_EQ(con_cursor_row(), 6);
    con_printf("%3.0f%%", 99.5);
    EXPECT_EQ(headless_row_bytes(6).substr(10, 4), "100%");
}

TEST(Console, MoveRectCopiesOverlappingRowsInTheSafeOrder) {
    struct Case {
        const char* name;
        int left, top, right, bottom, dest_left, dest_top;
        int result;
        std::vector<std::string> column1;  // letters of column 1, rows 3..7
    } cases[] = {
        {"up by one row", 1, 4, 80, 25, 1, 3, 1, {"D", "E", "F", "G", "H"}},
        {"down by one row", 1, 3, 80, 24, 1, 4, 1, {"C", "C", "D", "E", "F"}},
        {"a source off the screen", 1, 4, 80, 26, 1, 3, 0, {"C", "D", "E", "F", "G"}},
        {"a target off the screen", 1, 3, 80, 24, 1, 5, 0, {"C", "D", "E", "F", "G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        fill_rows();
        EXPECT_EQ(con_move_rect(c.left, c.top, c.right, c.bottom, c.dest_left, c.dest_top), c.result);
        for (int row = 3; row <= 7; ++row)
            EXPECT_EQ(std::string(1, letter_at(row, 1)), c.column1[static_cast<size_t>(row - 3)]) << row;
    }
}

TEST(Console, MoveRectWithinARowKeepsItsSource) {
    headless_reset();
    for (int column = 1; column <= 80; ++column)
        vmem_write(vmem_offset(1, column), static_cast<uint8_t>('0' + column % 10));
    EXPECT_EQ(con_move_rect(1, 1, 10, 1, 4, 1), 1);
    EXPECT_EQ(headless_row_bytes(1).substr(0, 14), "1231234567890" + std::string("4"));
    EXPECT_EQ(con_move_rect(4, 1, 13, 1, 2, 1), 1);
    EXPECT_EQ(headless_row_bytes(1).substr(0, 14), "11234567890904");
}

TEST(HeadlessBackend, ScriptsKeysHeapAndExit) {
    headless_reset();
    headless_feed(std::string("a\0H", 3));
    EXPECT_EQ(kbd_char_waiting(), 1);
    EXPECT_EQ(headless_keys_left(), 3u);  // testing reads nothing
    EXPECT_EQ(kbd_read_char(), 'a');
    EXPECT_EQ(kbd_read_char(), 0);
    EXPECT_EQ(kbd_read_char(), 'H');
    EXPECT_EQ(kbd_char_waiting(), 0);
    EXPECT_THROW(kbd_read_char(), HeadlessInputExhausted);
    EXPECT_THROW(kbd_wait_input(), HeadlessInputExhausted);

    headless_fail_alloc_from(2);
    void* first = heap_alloc(16);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(heap_alloc(16), nullptr);
    EXPECT_EQ(heap_alloc(1), nullptr);
    EXPECT_EQ(headless_live_blocks(), 1u);
    heap_free(first);
    EXPECT_EQ(headless_live_blocks(), 0u);

    try {
        process_exit(-1);
        ADD_FAILURE() << "process_exit returned";
    } catch (const HeadlessExit& e) {
        EXPECT_EQ(e.status, 255);
    }
}

TEST(HeadlessBackend, ThePrinterStreamTakesBytesOnlyWhileOpen) {
    // As on the terminal, where the stream is a print job.
    headless_reset();
    EXPECT_EQ(lpt_write("lost", 4), 0);
    EXPECT_EQ(lpt_open(), 1);
    EXPECT_EQ(lpt_write("kept", 4), 1);
    EXPECT_EQ(lpt_close(), 1);
    EXPECT_EQ(lpt_write("lost", 4), 0);
    EXPECT_EQ(lpt_close(), 0);
    EXPECT_EQ(headless_printer_stream(), "kept");
}
