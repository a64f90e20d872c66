// Cell addressing: signed 16-bit cell numbers, attributes, and accesses that
// stay inside the 64 KiB video memory whatever the index.
#include "screen/cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "screen/window.h"
#include "screen/window_text.h"
#include "tests/support/system.h"

namespace {

uint16_t char_offset_of(int index) { return static_cast<uint16_t>(2 * index); }

}  // namespace

TEST(CellIndex, CountsRowsOfEightyFromOneBasedPositionsOnSixteenBits) {
    struct Case {
        int16_t column, row, index;
    } cases[] = {
        {1, 1, 0},
        {80, 1, 79},
        {1, 2, 80},
        {80, 25, 1999},
        {0, 2, 79},
        {81, 1, 80},
        {0, 0, -81},
        {41, 13, 1000},
        // The product wraps on 16 bits instead of growing.
        {1, 410, 32720},
        {1, 411, -32736},
        {32767, 1, 32766},
        {-32768, 1, 32767},
        {32767, 32767, 32606},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", row " << c.row);
        EXPECT_EQ(cell_index(c.column, c.row), c.index);
    }
}

TEST(MakeAttribute, CombinesNibblesAndLetsHighBackgroundsSetBlink) {
    struct Case {
        int16_t fg, bg, attribute;
    } cases[] = {
        {14, 1, 0x1E},
        {0, 7, 0x70},
        {15, 0, 0x0F},
        {7, 8, 0x87},
        {0, 15, 0xF0},
        {128, 7, 0xF0},
        // Only the low byte reaches a cell; the value itself is 16-bit.
        {0, 16, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fg " << c.fg << ", bg " << c.bg);
        EXPECT_EQ(make_attribute(c.fg, c.bg), c.attribute);
    }
}

TEST(CellStore, EveryIndexLandsAtItsWrappedOffsetInsideTheVideoMemory) {
    fresh_system();
    for (int index = -32768; index <= 32767; ++index) {
        const auto i = static_cast<int16_t>(index);
        const auto ch = static_cast<uint8_t>(index & 0xFF);
        const auto attribute = static_cast<uint8_t>((index >> 8) & 0xFF);
        cell_store(i, ch, attribute);
        ASSERT_EQ(vmem_read(char_offset_of(index)), ch) << index;
        ASSERT_EQ(vmem_read(static_cast<uint16_t>(char_offset_of(index) + 1)), attribute) << index;
        ASSERT_EQ(cell_char(i), ch) << index;
        ASSERT_EQ(cell_attribute(i), attribute) << index;
    }
    // Index 32767's attribute byte is the last byte of the memory; -32768 is
    // the first cell again, 2 * -32768 wrapping to offset 0.
    cell_store(-32768, 'A', 0x1F);
    EXPECT_EQ(vmem_read(0), 'A');
    cell_store_attribute(32767, 0x4E);
    EXPECT_EQ(vmem_read(0xFFFF), 0x4E);
    EXPECT_EQ(vmem_read(0xFFFE), 0xFF);
}

TEST(CellStore, WritesAtExtremePositionsLandWhereTheirSixteenBitIndexFalls) {
    // Nothing clips: every write lands where its 16-bit cell index falls.
    struct Case {
        int16_t x, y, col, row;
        uint16_t offset;  // of the character byte
    } cases[] = {
        {32767, 0, 1, 1, 0xFFFE},         {0, 0, 81, 25, 0x0FA0},          {0, 0, 0, 0, 0xFF5E},
        {100, 200, 32767, 32767, 0x7C84}, {-1, -1, -32768, 32767, 0xFE1C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "window at " << c.x << "," << c.y << ", position " << c.col << "," << c.row);
        fresh_system();
        TextWindow w{};
        window_create(&w, c.x, c.y, 1, 1, kYellow, kBlue);
        window_put_char_colored(&w, 'Q', c.col, c.row, kWhite, kRed);
        EXPECT_EQ(vmem_read(c.offset), 'Q');
        EXPECT_EQ(vmem_read(static_cast<uint16_t>(c.offset + 1)), 0x4F);
    }
}

TEST(CellStore, SavedWindowsFarOffTheScreenPutBackEveryByteTheyCovered) {
    // Windows whose cells wrap around the memory: opening draws inside the
    // saved area only, so closing leaves the memory exactly as before.
    struct Case {
        int16_t x, y, width, height;
    } cases[] = {
        {32700, 32700, 3, 2},
        {-32768, -32768, 5, 1},
        {-5, -5, 7, 4},
        {75, 24, 20, 3},
        {0, 0, 100, 30},
        // Right column and bottom row 32767: the walks must still end.
        {32765, 32761, 1, 5},
        {5, -1, 2, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        fresh_system();
        for (int at = 0; at < 65536; ++at)
            vmem_write(static_cast<uint16_t>(at), static_cast<uint8_t>(at * 7));
        std::vector<uint8_t> before(65536);
        for (int at = 0; at < 65536; ++at)
            before[static_cast<size_t>(at)] = vmem_read(static_cast<uint16_t>(at));
        TextWindow w{};
        window_create(&w, c.x, c.y, c.width, c.height, kYellow, kBlue);
        window_open(&w, 1);
        window_write(&w, "xy", 1, 1);
        window_close(&w);
        for (int at = 0; at < 65536; ++at)
            ASSERT_EQ(vmem_read(static_cast<uint16_t>(at)), before[static_cast<size_t>(at)]) << at;
    }
}
