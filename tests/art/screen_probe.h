// Test helpers for packed screens: what a packed screen writes, told apart
// from what it leaves untouched, and whether its codes keep the format's
// rules for a valid screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/unpack.h"
#include "platform/platform.h"

struct ProbedCell {
    uint8_t ch = 0;
    uint8_t attribute = 0;
    bool written = false;
};

// Decodes the bytes twice with unpack_screen, over screens filled with two
// different markers: a cell that holds the marker both times was not written.
inline std::vector<ProbedCell> probe_packed_screen(const uint8_t* bytes, size_t length) {
    std::vector<uint8_t> pass[2];
    const uint8_t marks[2][2] = {{0x01, 0x5A}, {0xFE, 0xA5}};
    for (int k = 0; k < 2; ++k) {
        for (uint16_t offset = 0; offset < 4000; offset += 2) {
            vmem_write(offset, marks[k][0]);
            vmem_write(static_cast<uint16_t>(offset + 1), marks[k][1]);
        }
        unpack_screen(bytes, 0, static_cast<uint16_t>(length));
        for (uint16_t offset = 0; offset < 4000; ++offset) pass[k].push_back(vmem_read(offset));
    }
    std::vector<ProbedCell> cells(2000);
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool same = pass[0][2 * i] == pass[1][2 * i] && pass[0][2 * i + 1] == pass[1][2 * i + 1];
        cells[i] = {pass[0][2 * i], pass[0][2 * i + 1], same};
    }
    return cells;
}

// Walks the codes of a packed screen; returns "" when every write lands
// inside its row's 80 cells and inside the screen and the length ends on a
// code boundary, else the first rule broken.
inline std::string packed_screen_fault(const uint8_t* bytes, size_t length) {
    size_t row_start = 0, position = 0, at = 0;
    while (at < length) {
        const uint8_t b = bytes[at];
        const size_t used = b == 0x19 ? 2 : b == 0x1A ? 3 : 1;
        if (at + used > length) return "a run cut off at byte " + std::to_string(at);
        size_t cells = 0;
        if (b == 0x18) {
            row_start += 80;
            position = row_start;
        } else if (b == 0x19 || b == 0x1A) {
            cells = bytes[at + 1] + 1u;
        } else if (b >= 0x20) {
            cells = 1;
        }
        if (position + cells > row_start + 80)
            return "a write past the row's 80th cell at byte " + std::to_string(at);
        if (position + cells > 2000) return "a write past the 2000th cell at byte " + std::to_string(at);
        position += cells;
        at += used;
    }
    return "";
}
