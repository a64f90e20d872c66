// The fatal exit: the screen cleared in the console's colour of the moment,
// the message at the cursor, the normal cursor, status 255; and the three
// ways the window module reaches it.
#include "fatal/fatal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

TextWindow boxes[7];

void open_seven_boxes() {
    for (TextWindow& box : boxes) {
        window_create(&box, 30, 10, 10, 2, kBlack, kLightGrey);
        window_open(&box, 1);
    }
}

void open_one_box() {
    window_create(&boxes[0], 0, 10, 38, 5, kBlack, kLightGrey);
    window_open(&boxes[0], 1);
}

void allocate_a_record() { window_create(nullptr, 0, 3, 80, 22, kYellow, kBlue); }

void garble_screen() {
    for (int i = 0; i < 2000; ++i)
        cell_store(static_cast<int16_t>(i), static_cast<uint8_t>('a' + i % 26), 0x1E);
}

// The whole screen blank in attribute, but for message at the top left.
void expect_cleared_with_message(uint8_t attribute, const std::string& message) {
    for (int row = 1; row <= 25; ++row) {
        const std::string expected =
            row == 1 ? message + std::string(80 - message.size(), ' ') : std::string(80, ' ');
        ASSERT_EQ(headless_row_bytes(row), expected) << "row " << row;
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(shown_attribute(row, column), attribute) << "row " << row << ", column " << column;
    }
    EXPECT_EQ(con_cursor_shape(), kCursorNormal);
    // The message leaves the cursor right behind it: no line end.
    EXPECT_EQ(con_cursor_row(), 1);
    EXPECT_EQ(con_cursor_column(), static_cast<int>(message.size()) + 1);
}

}  // namespace

TEST(FatalExit, ClearsInTheConsoleColourOfTheMomentAndPrintsTheMessage) {
    struct Case {
        const char* message;
        uint8_t attribute;
    } cases[] = {{kFatalNoMemory, 0x07}, {kFatalUnknown, 0x70}, {kFatalNoExport, 0x1E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fresh_system();
        garble_screen();
        con_set_cursor_shape(kCursorHidden);
        con_goto(40, 20);
        con_set_attribute(c.attribute);
        static const char* message = nullptr;
        message = c.message;
        const RunResult r = run_step([] { fatal_exit(message); });
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 255);
        expect_cleared_with_message(c.attribute, c.message);
    }
}

TEST(FatalExit, ClearsOnlyTheActiveTextAreaAndPrintsAtItsCorner) {
    fresh_system();
    garble_screen();
    con_set_area(11, 6, 70, 20);
    const RunResult r = run_step([] { fatal_exit(kFatalUnknown); });
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(headless_row_bytes(6).substr(10, 22), "ERROR: Unknown error! ");
    EXPECT_EQ(headless_row_bytes(7).substr(10, 60), std::string(60, ' '));
    EXPECT_EQ(shown_byte(6, 10), 'a' + (5 * 80 + 9) % 26);
    EXPECT_EQ(shown_byte(20, 71), 'a' + (19 * 80 + 70) % 26);
    EXPECT_EQ(headless_row_bytes(21)[0], 'a' + (20 * 80) % 26);
    EXPECT_EQ(shown_attribute(7, 11), 0x07);
}

TEST(FatalExit, TheWindowModuleEndsTheRunThisWay) {
    struct Case {
        const char* name;
        void (*step)();
        bool heap_fails;  // from the step's first allocation on
        const char* message;
    } cases[] = {
        {"a seventh saving open", open_seven_boxes, false, kFatalUnknown},
        {"no memory for a saved area", open_one_box, true, kFatalNoMemory},
        {"no memory for a window record", allocate_a_record, true, kFatalNoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        garble_screen();
        con_set_cursor_shape(kCursorHidden);
        con_set_attribute(0x70);
        if (c.heap_fails) headless_fail_alloc_from(headless_allocations() + 1);
        const RunResult r = run_step(c.step);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 255);
        expect_cleared_with_message(0x70, c.message);
    }
}
