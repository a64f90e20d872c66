// Window records: creation and centring, the six save slots, saving and
// restoring the area under a window, drawing its edges.
#include "screen/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window_text.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

// Every cell a different character and attribute, so a misplaced cell shows.
void fill_with_pattern(uint8_t seed) {
    for (int i = 0; i < 2000; ++i)
        cell_store(static_cast<int16_t>(i), static_cast<uint8_t>(33 + (i + seed) % 90),
                   static_cast<uint8_t>(i * 13 + seed));
}

void fill_with(uint8_t ch, uint8_t attribute) {
    for (int i = 0; i < 2000; ++i) cell_store(static_cast<int16_t>(i), ch, attribute);
}

std::vector<uint8_t> screen() { return headless_screen(); }

TextWindow boxes[7];

void open_boxes(int count) {
    for (int i = 0; i < count; ++i) {
        window_create(&boxes[i], static_cast<int16_t>(2 + 10 * i), 3, 6, 2, kBlack, kLightGrey);
        window_open(&boxes[i], 1);
    }
}

}  // namespace

TEST(WindowCreate, FillsTheRecordAndCentresOnlyWithColumnZeroAndARow) {
    struct Case {
        const char* name;
        int16_t x, y, width, height;
        int16_t want_x, want_right, want_bottom;
    } cases[] = {
        {"width 38 centred", 0, 10, 38, 5, 21, 60, 16},
        {"width 39 centred", 0, 10, 39, 5, 20, 60, 16},
        {"width 46 centred", 0, 12, 46, 1, 17, 64, 14},
        {"width 80 centred is the full width", 0, 3, 80, 22, 0, 81, 26},
        {"width 79: -1 / 2 truncates to 0", 0, 5, 79, 1, 1, 81, 7},
        {"width 81: -3 / 2 truncates to -1", 0, 5, 81, 1, 0, 82, 7},
        {"column 0 and row 0 centre nothing", 0, 0, 38, 5, 0, 39, 6},
        {"an explicit column stays", 5, 7, 10, 2, 5, 16, 10},
        {"width and height 1", 40, 12, 1, 1, 40, 42, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        TextWindow w;
        std::memset(&w, 0x5A, sizeof w);
        ASSERT_EQ(window_create(&w, c.x, c.y, c.width, c.height, kYellow, kBlue), &w);
        EXPECT_EQ(w.x, c.want_x);
        EXPECT_EQ(w.y, c.y);
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.height, c.height);
        EXPECT_EQ(w.right, c.want_right);
        EXPECT_EQ(w.bottom, c.want_bottom);
        EXPECT_EQ(w.fg, kYellow);
        EXPECT_EQ(w.bg, kBlue);
        EXPECT_EQ(w.slot, 0);
        EXPECT_EQ(w.cursor, cell_index(c.want_x, c.y));
        EXPECT_EQ(w.attribute, 0x1E);
    }
}

TEST(WindowCreate, AllocatesARecordWhenGivenNone) {
    fresh_system();
    const size_t blocks = headless_live_blocks();
    TextWindow* w = window_create(nullptr, 0, 10, 38, 5, kBlack, kLightGrey);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(headless_live_blocks(), blocks + 1);
    EXPECT_EQ(w->x, 21);
    EXPECT_EQ(w->right, 60);
    EXPECT_EQ(w->bottom, 16);
    EXPECT_EQ(w->attribute, 0x70);
    window_destroy(w);
    EXPECT_EQ(headless_live_blocks(), blocks);
}

TEST(ScreenWindow, IsTheFullScreenWithItsFrameCornerOffTheScreen) {
    fresh_system();
    const TextWindow* w = screen_window();
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 0);
    EXPECT_EQ(w->width, 80);
    EXPECT_EQ(w->height, 25);
    EXPECT_EQ(w->right, 81);
    EXPECT_EQ(w->bottom, 26);
    EXPECT_EQ(w->fg, kBlack);
    EXPECT_EQ(w->bg, kBlue);
    EXPECT_EQ(w->attribute, 0x10);
    EXPECT_EQ(w->slot, 0);
}

TEST(SaveSlots, SixSavingOpensTakeSlotsOneToSixAndTheSeventhIsFatal) {
    fresh_system();
    const RunResult six = run_step([] { open_boxes(6); });
    ASSERT_TRUE(six.ended);
    EXPECT_EQ(six.status, 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(boxes[i].slot, i + 1);
        EXPECT_EQ(window_slot_in_use(static_cast<int16_t>(i + 1)), 1);
    }

    fresh_system();
    const RunResult seven = run_step([] { open_boxes(7); });
    ASSERT_TRUE(seven.ended);
    EXPECT_EQ(seven.status, 255);
    EXPECT_EQ(headless_row_bytes(1).substr(0, 22), "ERROR: Unknown error! ");
    EXPECT_EQ(boxes[6].slot, 0);
}

TEST(SaveSlots, OpeningWithoutSavingTakesNoSlot) {
    fresh_system();
    TextWindow w;
    window_create(&w, 10, 5, 6, 2, kBlack, kLightGrey);
    const int16_t saves[] = {0, 2, -1};
    for (int16_t save : saves) {
        SCOPED_TRACE(save);
        window_open(&w, save);
        EXPECT_EQ(w.slot, 0);
        EXPECT_EQ(window_slot_in_use(1), 0);
    }
}

TEST(SaveSlots, AFreedSlotIsTakenAgainBeforeHigherOnes) {
    fresh_system();
    open_boxes(3);
    window_close(&boxes[1]);
    EXPECT_EQ(boxes[1].slot, 0);
    EXPECT_EQ(window_slot_in_use(2), 0);
    TextWindow again, next;
    window_create(&again, 40, 10, 4, 1, kBlack, kLightGrey);
    window_create(&next, 50, 10, 4, 1, kBlack, kLightGrey);
    window_open(&again, 1);
    window_open(&next, 1);
    EXPECT_EQ(again.slot, 2);
    EXPECT_EQ(next.slot, 4);
}

TEST(SaveArea, ClosingPutsBackExactlyTheCellsTheWindowCovered) {
    struct Case {
        const char* name;
        int16_t x, y, width, height;
        int first_column, last_column, first_row, last_row;
    } cases[] = {
        {"centred 38 x 5", 0, 10, 38, 5, 21, 60, 10, 16},
        {"1 x 1 covers 3 x 3", 40, 12, 1, 1, 40, 42, 12, 14},
        {"the largest window covers the screen", 1, 1, 78, 23, 1, 80, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        fill_with_pattern(3);
        const std::vector<uint8_t> before = screen();
        const size_t blocks = headless_live_blocks();
        TextWindow w;
        window_create(&w, c.x, c.y, c.width, c.height, kBlack, kLightGrey);
        window_open(&w, 1);
        EXPECT_EQ(headless_live_blocks(), blocks + 1);
        fill_with('#', 0x4F);  // other output over the whole screen, side columns and edges too
        window_close(&w);
        EXPECT_EQ(w.slot, 0);
        EXPECT_EQ(window_slot_in_use(1), 0);
        EXPECT_EQ(headless_live_blocks(), blocks);
        const std::vector<uint8_t> after = screen();
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const bool covered = column >= c.first_column && column <= c.last_column &&
                                     row >= c.first_row && row <= c.last_row;
                const size_t at = screen_offset(row, column);
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                if (covered) {
                    ASSERT_EQ(after[at], before[at]);
                    ASSERT_EQ(after[at + 1], before[at + 1]);
                } else {
                    ASSERT_EQ(after[at], '#');
                    ASSERT_EQ(after[at + 1], 0x4F);
                }
            }
        }
    }
}

TEST(SaveArea, OverlappingWindowsClosedInReverseOrderLeaveTheScreenAsItWas) {
    fresh_system();
    fill_with_pattern(7);
    const std::vector<uint8_t> before = screen();
    TextWindow outer, inner;
    window_create(&outer, 0, 8, 40, 6, kBlack, kLightGrey);
    window_create(&inner, 30, 10, 30, 8, kYellow, kRed);
    window_open(&outer, 1);
    window_write(&outer, "outer text", 2, 2);
    window_open(&inner, 1);
    window_write(&inner, "inner text", 1, 1);
    window_close(&inner);
    window_close(&outer);
    EXPECT_EQ(screen(), before);
}

TEST(WindowDraw, PaintsEdgesFromBgClearsInTheAttributeAndLeavesTheFrameColumns) {
    fresh_system();
    fill_with_pattern(11);
    std::vector<uint8_t> expected = screen();
    TextWindow w;
    window_create(&w, 10, 5, 6, 3, kYellow, kLightRed);
    w.attribute = 0x4E;  // as while the line editor runs: not make_attribute(fg, bg)
    for (int column = 11; column <= 16; ++column) {
        expected[screen_offset(5, column)] = 223;
        expected[screen_offset(5, column) + 1] = 0xCF;  // white on light red, blink bit set
        expected[screen_offset(9, column)] = 220;
        expected[screen_offset(9, column) + 1] = 0xC8;  // dark grey on light red
        for (int row = 6; row <= 8; ++row) {
            expected[screen_offset(row, column)] = ' ';
            expected[screen_offset(row, column) + 1] = 0x4E;
        }
    }
    window_draw(&w);
    EXPECT_EQ(screen(), expected);
    EXPECT_EQ(w.cursor, cell_index(17, 8));  // just behind the last interior cell
}

TEST(WindowClear, BlanksTheInteriorInTheCurrentAttributeOnly) {
    fresh_system();
    fill_with_pattern(5);
    std::vector<uint8_t> expected = screen();
    TextWindow w;
    window_create(&w, 70, 20, 4, 2, kBlack, kLightGrey);
    for (int row = 21; row <= 22; ++row)
        for (int column = 71; column <= 74; ++column) {
            expected[screen_offset(row, column)] = ' ';
            expected[screen_offset(row, column) + 1] = 0x70;
        }
    window_clear(&w);
    EXPECT_EQ(screen(), expected);
    EXPECT_EQ(w.cursor, cell_index(75, 22));
}

TEST(WindowSetBackground, ReplacesBackgroundAndBlinkAndKeepsTheForegroundNibble) {
    struct Case {
        int16_t attribute, bg, want;
    } cases[] = {{0x1E, 0, 0x0E}, {0x4E, 1, 0x1E}, {0x8F, 7, 0x7F}, {0x07, 9, 0x97}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attribute " << c.attribute << ", bg " << c.bg);
        fresh_system();
        fill_with_pattern(1);
        const std::vector<uint8_t> before = screen();
        TextWindow w;
        window_create(&w, 5, 5, 10, 2, kYellow, kBlue);
        w.attribute = c.attribute;
        window_set_background(&w, c.bg);
        EXPECT_EQ(w.attribute, c.want);
        EXPECT_EQ(w.bg, c.bg);
        EXPECT_EQ(w.fg, kYellow);
        EXPECT_EQ(window_background(&w), c.bg);
        EXPECT_EQ(window_foreground(&w), kYellow);  // the field, not the attribute's nibble
        EXPECT_EQ(screen(), before);
    }
}
