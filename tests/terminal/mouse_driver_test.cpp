// The terminal's mouse driver: motion reports as counters of the change of
// row, wheel notches one step per read, and the driver's presence as the
// system's detection sees it.
#include "platform/terminal/mouse_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int kMotion = 35;  // all-motion report without a button

int16_t read_vertical() {
    int16_t horizontal = 0;
    int16_t vertical = 0;
    mdrv_read_motion(&horizontal, &vertical);
    return vertical;
}

}  // namespace

TEST(TerminalMouse, ReportsBecomeMotionCountsReadOneStepAtATime) {
    struct Case {
        const char* name;
        std::vector<MouseReport> reports;
        std::vector<int16_t> reads;
    } cases[] = {
        {"motion adds the change of row", {{kMotion, 10, 5, false}, {kMotion, 11, 8, false}}, {3, 0}},
        {"upward motion counts negative", {{kMotion, 10, 9, false}, {kMotion, 10, 4, false}}, {-5, 0}},
        {"the first report only sets the position", {{kMotion, 10, 5, false}}, {0}},
        {"sideways motion leaves the vertical count",
         {{kMotion, 10, 5, false}, {kMotion, 40, 5, false}},
         {0}},
        {"a press moves the position without counting",
         {{kMotion, 1, 5, false}, {0, 1, 9, false}, {kMotion, 1, 10, false}},
         {1, 0}},
        {"motion with a button held counts", {{kMotion, 1, 5, false}, {32, 1, 7, false}}, {2}},
        {"each wheel notch is one step per read",
         {{65, 1, 1, false}, {65, 1, 1, false}, {65, 1, 1, false}},
         {1, 1, 1, 0}},
        {"wheel up steps up", {{64, 1, 1, false}, {64 | 16, 1, 1, false}}, {-1, -1, 0}},
        {"notches come before motion",
         {{kMotion, 1, 2, false}, {kMotion, 1, 6, false}, {64, 1, 6, false}},
         {-1, 4, 0}},
        {"the sideways wheel is no step", {{66, 1, 1, false}, {67, 1, 1, false}}, {0}},
        {"a notch's position is where motion goes on from",
         {{kMotion, 1, 2, false}, {65, 1, 7, false}, {kMotion, 1, 8, false}},
         {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse_driver_start(1);
        for (const MouseReport& r : c.reports) mouse_driver_report(r);
        for (int16_t expected : c.reads) EXPECT_EQ(read_vertical(), expected);
    }
}

// What terminals send for the pointer moving with no button held, through
// the decoder into the driver: motion, never a wheel notch. urxvt names the
// last button pressed in its motion reports, the wheel included (96, 97
// after a notch up or down), with Shift, Alt or Ctrl added as their bits,
// and none (31, the motion bit clear) before the first press.
TEST(TerminalMouse, MotionWithoutAButtonMovesInEveryTerminal) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int16_t> reads;
    } cases[] = {
        {"xterm, no button (35)", "\x1b[<35;40;14M\x1b[<35;40;17M", {3, 0}},
        {"urxvt before any button was pressed (31)", "\x1b[<31;40;8M\x1b[<31;40;16M\x1b[<31;40;12M", {4, 0}},
        {"urxvt after a notch up (96)", "\x1b[<64;40;13M\x1b[<96;40;14M\x1b[<96;40;16M", {-1, 3, 0}},
        {"urxvt after a notch down (97)", "\x1b[<65;40;13M\x1b[<97;40;11M", {1, -2, 0}},
        {"urxvt after a notch, Shift and Ctrl held", "\x1b[<96;40;14M\x1b[<116;40;12M", {-2, 0}},
        {"urxvt after a sideways notch (98, 99)", "\x1b[<98;40;14M\x1b[<99;40;15M", {1, 0}},
        {"urxvt after a click (32)", "\x1b[<0;40;14M\x1b[<0;40;14m\x1b[<32;40;18M", {4, 0}},
        {"the old encoding, no button (35 + 32)", "\x1b[MC!$\x1b[MC!&", {2, 0}},
        {"the old encoding after a notch up (96 + 32)", "\x1b[M`!$\x1b[M\x80!%\x1b[M\x80!'", {-1, 3, 0}},
    };
    KeyTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse_driver_start(1);
        KeyStream stream;
        std::vector<uint8_t> keys;
        std::vector<MouseReport> reports;
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(keystream_decode(table, &stream, data, c.bytes.size(), false, &keys, &reports),
                  c.bytes.size());
        EXPECT_TRUE(keys.empty());
        for (const MouseReport& r : reports) mouse_driver_report(r);
        for (int16_t expected : c.reads) EXPECT_EQ(read_vertical(), expected);
    }
}

TEST(TerminalMouse, WaitingMotionAndResetClearTheCounters) {
    mouse_driver_start(1);
    EXPECT_EQ(mouse_driver_motion_waiting(), 0);
    mouse_driver_report({kMotion, 1, 1, false});
    mouse_driver_report({kMotion, 9, 1, false});
    EXPECT_EQ(mouse_driver_motion_waiting(), 0) << "sideways motion alone wakes no wait";
    mouse_driver_report({kMotion, 9, 2, false});
    mouse_driver_report({65, 9, 2, false});
    EXPECT_EQ(mouse_driver_motion_waiting(), 1);
    EXPECT_EQ(mdrv_reset(), 0xFFFF);
    EXPECT_EQ(mouse_driver_motion_waiting(), 0);
    EXPECT_EQ(read_vertical(), 0);
}

TEST(TerminalMouse, PresenceIsWhatTheDetectionReads) {
    struct Case {
        const char* name;
        int present;
        bool vector_set;
        uint16_t reset;
    } cases[] = {{"terminfo describes a mouse", 1, true, 0xFFFF}, {"no mouse", 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse_driver_start(c.present);
        uint16_t segment = 1;
        uint16_t offset = 1;
        mdrv_vector(&segment, &offset);
        EXPECT_EQ(segment != 0 || offset != 0, c.vector_set);
        if (c.vector_set) {
            EXPECT_NE(mdrv_vector_byte(), 0xCF);
        }
        EXPECT_EQ(mdrv_reset(), c.reset);
    }
}

TEST(TerminalMouse, SensitivityIsKeptForReadingBack) {
    mouse_driver_start(1);
    mdrv_set_sensitivity(17, 18, 19);
    int16_t values[3] = {};
    mouse_driver_sensitivity(&values[0], &values[1], &values[2]);
    EXPECT_EQ(values[0], 17);
    EXPECT_EQ(values[1], 18);
    EXPECT_EQ(values[2], 19);
}

// A report stream of any length cannot overflow the counters: like a mouse
// driver's, they are 16-bit and stop at their ends. 30 000 large moves add up
// to about three billion rows, past what an int holds.
TEST(TerminalMouse, CountersSaturateWhateverTheReportStream) {
    struct Case {
        const char* name;
        int from_row, to_row;
        int16_t expected;
    } cases[] = {{"downwards", 1, 99999, 32767}, {"upwards", 99999, 1, -32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse_driver_start(1);
        for (int i = 0; i < 30000; ++i) {
            // A release sets the position without counting; the move counts.
            mouse_driver_report({0, c.from_row, c.from_row, true});
            mouse_driver_report({kMotion, c.to_row, c.to_row, false});
        }
        // At its end the count stays there, and motion back counts from it.
        mouse_driver_report({kMotion, c.to_row, c.to_row + (c.expected > 0 ? -3 : 3), false});
        EXPECT_EQ(mouse_driver_motion_waiting(), 1);
        int16_t horizontal = 1;
        int16_t vertical = 0;
        mdrv_read_motion(&horizontal, &vertical);
        EXPECT_EQ(vertical, c.expected > 0 ? c.expected - 3 : c.expected + 3);
        EXPECT_EQ(horizontal, c.expected);
        EXPECT_EQ(read_vertical(), 0) << "the read cleared the count";
    }
}
