// The decoder walks the codes once and stores every decoded cell straight
// into the screen; it keeps nothing but the row start, the write position,
// the attribute and the count of bytes left.
#include "art/unpack.h"

#include "codepage/text_screen.h"
#include "screen/cells.h"

namespace {

struct Decoder {
    int16_t row_start;
    int16_t position;
    uint8_t attribute = 0;

    void write(int count, uint8_t ch) {
        for (int i = 0; i < count; ++i) cell_store(position++, ch, attribute);
    }
};

constexpr int16_t kRowCells = kScreenColumns;

}  // namespace

void unpack_screen(const uint8_t* source, int16_t first_cell, uint16_t length) {
    Decoder d{first_cell, first_cell};
    const uint8_t* p = source;
    const uint8_t* const end = source + length;
    while (p < end) {
        const uint8_t b = *p++;
        if (b <= 0x0F) {
            d.attribute = static_cast<uint8_t>((d.attribute & 0xF0) | b);
        } else if (b <= 0x17) {
            d.attribute = static_cast<uint8_t>((d.attribute & 0x8F) | ((b - 0x10) << 4));
        } else if (b == 0x18) {
            d.row_start = static_cast<int16_t>(d.row_start + kRowCells);
            d.position = d.row_start;
        } else if (b == 0x19) {
            if (end - p < 1) return;
            d.write(p[0] + 1, ' ');
            p += 1;
        } else if (b == 0x1A) {
            if (end - p < 2) return;
            d.write(p[0] + 1, p[1]);
            p += 2;
        } else if (b == 0x1B) {
            d.attribute ^= 0x80;
        } else if (b >= 0x20) {
            d.write(1, b);
        }
    }
}
