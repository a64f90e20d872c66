// Cell addressing over the video memory.
#include "screen/cells.h"

#include "platform/platform.h"

namespace {
uint16_t char_offset(int16_t index) {
    return static_cast<uint16_t>(kVideoPage0 + 2 * static_cast<uint16_t>(index));
}
}  // namespace

int16_t cell_index(int16_t column, int16_t row) {
    return static_cast<int16_t>(row * kScreenColumns + column - (kScreenColumns + 1));
}

int16_t make_attribute(int16_t fg, int16_t bg) { return static_cast<int16_t>(fg | (bg << 4)); }

void cell_store(int16_t index, uint8_t ch, uint8_t attribute) {
    const uint16_t at = char_offset(index);
    vmem_write(at, ch);
    vmem_write(static_cast<uint16_t>(at + 1), attribute);
}

void cell_store_attribute(int16_t index, uint8_t attribute) {
    vmem_write(static_cast<uint16_t>(char_offset(index) + 1), attribute);
}

uint8_t cell_char(int16_t index) { return vmem_read(char_offset(index)); }

uint8_t cell_attribute(int16_t index) { return vmem_read(static_cast<uint16_t>(char_offset(index) + 1)); }
