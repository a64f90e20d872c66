// unpack_screen against the format's edge cases: each case decodes a few
// bytes into a video memory full of a marker and names every cell it must
// write; every other byte of the 64 KiB must keep the marker.
#include "art/unpack.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "tests/support/system.h"

namespace {

constexpr uint8_t kMarkChar = 0x01;
constexpr uint8_t kMarkAttribute = 0x5A;

struct Cells {
    int first;  // cell index
    int count;
    uint8_t ch;
    uint8_t attribute;
};

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<Cells> writes;
    int length = -1;  // -1: all the bytes
    int16_t first_cell = 0;
};

void fill_memory_with_marks() {
    for (int offset = 0; offset < 0x10000; offset += 2) {
        vmem_write(static_cast<uint16_t>(offset), kMarkChar);
        vmem_write(static_cast<uint16_t>(offset + 1), kMarkAttribute);
    }
}

// The whole video memory as it must be after the case.
std::vector<uint8_t> expected_memory(const Case& c) {
    std::vector<uint8_t> memory(0x10000);
    for (size_t i = 0; i < memory.size(); i += 2) {
        memory[i] = kMarkChar;
        memory[i + 1] = kMarkAttribute;
    }
    for (const Cells& run : c.writes) {
        for (int k = 0; k < run.count; ++k) {
            const size_t offset = 2 * static_cast<size_t>(run.first + k);
            memory[offset] = run.ch;
            memory[offset + 1] = run.attribute;
        }
    }
    return memory;
}

}  // namespace

TEST(UnpackScreen, DecodesEachCodeAsTheFormatTableSays) {
    const Case cases[] = {
        {"length 0 writes nothing", {0x41, 0x42}, {}, 0},
        {"characters before any colour code are black on black",
         {0x41, 0x42},
         {{0, 1, 'A', 0}, {1, 1, 'B', 0}}},
        {"the length ends decoding before the data does",
         {0x41, 0x42, 0x43},
         {{0, 1, 'A', 0}, {1, 1, 'B', 0}},
         2},
        {"19h 00h writes one blank", {0x07, 0x19, 0x00, 0x41}, {{0, 1, ' ', 0x07}, {1, 1, 'A', 0x07}}},
        {"19h FFh writes 256 blanks", {0x07, 0x19, 0xFF, 0x41}, {{0, 256, ' ', 0x07}, {256, 1, 'A', 0x07}}},
        {"1Ah 04h 18h writes five cells of 18h and no new row",
         {0x1A, 0x04, 0x18, 0x41},
         {{0, 5, 0x18, 0}, {5, 1, 'A', 0}}},
        {"1Ah writes any character below 20h as a character",
         {0x0F, 0x1A, 0x00, 0x00, 0x1A, 0x02, 0x1B},
         {{0, 1, 0x00, 0x0F}, {1, 3, 0x1B, 0x0F}}},
        {"1Ah FFh writes 256 cells", {0x1A, 0xFF, 0xDB}, {{0, 256, 0xDB, 0}}},
        {"foreground then background", {0x0E, 0x11, 0x41}, {{0, 1, 'A', 0x1E}}},
        {"background then foreground", {0x11, 0x0E, 0x41}, {{0, 1, 'A', 0x1E}}},
        {"the highest codes of each", {0x0F, 0x17, 0x41}, {{0, 1, 'A', 0x7F}}},
        {"a single 1Bh sets blink", {0x1B, 0x07, 0x41}, {{0, 1, 'A', 0x87}}},
        {"1Bh 1Bh leaves the attribute", {0x1B, 0x1B, 0x07, 0x41}, {{0, 1, 'A', 0x07}}},
        {"colour codes keep the blink bit",
         {0x1B, 0x0E, 0x11, 0x41, 0x14, 0x42},
         {{0, 1, 'A', 0x9E}, {1, 1, 'B', 0xCE}}},
        {"1Ch to 1Fh use one byte and change nothing",
         {0x41, 0x1C, 0x1D, 0x1E, 0x1F, 0x42},
         {{0, 1, 'A', 0}, {1, 1, 'B', 0}}},
        {"after 80 characters 18h leaves the write position",
         {0x1A, 0x4F, 'x', 0x18, 'y'},
         {{0, 80, 'x', 0}, {80, 1, 'y', 0}}},
        {"after 10 characters 18h moves 70 cells on",
         {0x1A, 0x09, 'x', 0x18, 'y'},
         {{0, 10, 'x', 0}, {80, 1, 'y', 0}}},
        {"18h moves from the row start, even back over a long row",
         {0x1A, 0x63, 'x', 0x18, 'y'},
         {{0, 100, 'x', 0}, {80, 1, 'y', 0}}},
        {"two next-row codes leave a row untouched", {0x18, 0x18, 'z'}, {{160, 1, 'z', 0}}},
        {"decoding starts at the first cell given",
         {'A', 0x18, 'B'},
         {{160, 1, 'A', 0}, {240, 1, 'B', 0}},
         -1,
         160},
        {"a blank run cut off by the length writes nothing", {0x41, 0x19}, {{0, 1, 'A', 0}}},
        {"a run cut off before its character writes nothing", {0x41, 0x1A, 0x05}, {{0, 1, 'A', 0}}},
        {"the length may cut a run the data completes", {0x1A, 0x05, 'q'}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        fill_memory_with_marks();
        const auto length =
            static_cast<uint16_t>(c.length < 0 ? c.bytes.size() : static_cast<size_t>(c.length));
        unpack_screen(c.bytes.data(), c.first_cell, length);
        const std::vector<uint8_t> want = expected_memory(c);
        for (int offset = 0; offset < 0x10000; ++offset) {
            ASSERT_EQ(vmem_read(static_cast<uint16_t>(offset)), want[static_cast<size_t>(offset)])
                << "cell " << offset / 2 << (offset % 2 == 0 ? " character" : " attribute");
        }
    }
}
