#include "art/unpack.h"

#include "screen/cells.h"

void unpack_screen(const uint8_t* source, int16_t first, uint16_t length) {
    int16_t row_start = first;
    int16_t position = first;
    uint8_t attribute = 0;
    uint16_t left = length;
    const uint8_t* p = source;
    auto run = [&](int count, uint8_t ch) {
        for (int i = 0; i < count; ++i) cell_store(position++, ch, attribute);
    };
    while (left > 0) {
        const uint8_t b = *p++;
        --left;
        if (b <= 0x0F) {
            attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
        } else if (b <= 0x17) {
            attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - 0x10) << 4));
        } else if (b == 0x18) {
            row_start = static_cast<int16_t>(row_start + 80);
            position = row_start;
        } else if (b == 0x19) {
            if (left < 1) return;
            run(*p++ + 1, ' ');
            left -= 1;
        } else if (b == 0x1A) {
            if (left < 2) return;
            const int count = *p++ + 1;
            run(count, *p++);
            left -= 2;
        } else if (b == 0x1B) {
            attribute ^= 0x80;
        } else if (b >= 0x20) {
            cell_store(position++, b, attribute);
        }
    }
}
