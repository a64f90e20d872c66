// The packed screen, written once: its codes, the one decoder (the reader
// decodes into the screen cells, the packer into a picture, each through its
// own store) and the encoder of a row of cells. Header only and free of the
// screen, so that the build-time packer uses it without the reader.
//
// An 80x25 picture as characters mixed with colour, next-row and run codes,
// with no header and no terminator (the caller passes the length):
//
//   00h-0Fh  foreground := b          10h-17h  background := b - 10h
//   18h      next row: row start += 80 cells, write position := row start
//   19h n    n + 1 blanks             1Ah n c  n + 1 cells of character c
//   1Bh      toggle the blink bit     1Ch-1Fh  nothing
//   20h-FFh  one cell of character b in the current attribute
//
// Every write moves the write position one cell on. A valid packed screen
// writes each row from its first cell and never past its 80th.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t kPackedForeground = 0x00;  // 00h-0Fh: the foreground is the code
constexpr uint8_t kPackedBackground = 0x10;  // 10h-17h: the background is the code - 10h
constexpr uint8_t kPackedNextRow = 0x18;
constexpr uint8_t kPackedBlanks = 0x19;  // n: n + 1 blanks
constexpr uint8_t kPackedRun = 0x1A;     // n, c: n + 1 cells of c
constexpr uint8_t kPackedBlink = 0x1B;   // the blink bit toggled
constexpr uint8_t kPackedFirstCharacter = 0x20;
constexpr int kPackedRowCells = 80;
// The 16-bit length the reader passes with a packed screen.
constexpr size_t kPackedMaxLength = 65535;

// Decodes length bytes of source, the first write going to cell first_cell
// and the attribute starting at 0 (black on black): store(cell, ch,
// attribute) for every cell written, cell counted on from first_cell
// without bound (the store decides what a cell past its screen means). A
// run cut off by the end of the length stops the decoding.
template <typename Store>
void packed_decode(const uint8_t* source, size_t length, long first_cell, Store store) {
    long row_start = first_cell, position = first_cell;
    uint8_t attribute = 0;
    auto write = [&](int count, uint8_t ch) {
        for (int i = 0; i < count; ++i) store(position++, ch, attribute);
    };
    const uint8_t* p = source;
    const uint8_t* const end = source + length;
    while (p < end) {
        const uint8_t b = *p++;
        if (b < kPackedBackground) {
            attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
        } else if (b < kPackedNextRow) {
            attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - kPackedBackground) << 4));
        } else if (b == kPackedNextRow) {
            row_start += kPackedRowCells;
            position = row_start;
        } else if (b == kPackedBlanks) {
            if (end - p < 1) return;
            write(p[0] + 1, ' ');
            p += 1;
        } else if (b == kPackedRun) {
            if (end - p < 2) return;
            write(p[0] + 1, p[1]);
            p += 2;
        } else if (b == kPackedBlink) {
            attribute ^= 0x80;
        } else if (b >= kPackedFirstCharacter) {
            write(1, b);
        }
    }
}

struct PackedCell {
    uint8_t ch;
    uint8_t attribute;
};

// Appends the fewest codes that write count cells (1 to 80, one row from
// its first cell) from the current attribute, which it updates. Between two
// cells, one code for each of foreground, background and blink that differs
// (each code changes exactly one of them); each block of identical cells as
// single characters or one run, whichever is shorter: a blank block costs
// min(n, 2), a printable one min(n, 3), and a character below 20h 3 bytes,
// since it exists only as a run (1Ah n c).
inline void packed_encode_row(const PackedCell* cells, int count, uint8_t& attribute,
                              std::vector<uint8_t>& out) {
    int column = 0;
    while (column < count) {
        const PackedCell first = cells[column];
        int end = column + 1;
        while (end < count && cells[end].ch == first.ch && cells[end].attribute == first.attribute) ++end;
        const unsigned differs = attribute ^ first.attribute;
        if ((differs & 0x0F) != 0)
            out.push_back(static_cast<uint8_t>(kPackedForeground | (first.attribute & 0x0F)));
        if ((differs & 0x70) != 0)
            out.push_back(static_cast<uint8_t>(kPackedBackground | ((first.attribute >> 4) & 0x07)));
        if ((differs & 0x80) != 0) out.push_back(kPackedBlink);
        attribute = first.attribute;
        const int n = end - column;
        const auto operand = static_cast<uint8_t>(n - 1);
        if (first.ch == ' ' && n > 2) {
            out.insert(out.end(), {kPackedBlanks, operand});
        } else if (first.ch < kPackedFirstCharacter || (first.ch != ' ' && n > 3)) {
            out.insert(out.end(), {kPackedRun, operand, first.ch});
        } else {
            out.insert(out.end(), static_cast<size_t>(n), first.ch);
        }
        column = end;
    }
}
