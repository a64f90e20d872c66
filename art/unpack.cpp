// The one decoder stores every decoded cell straight into the screen; it
// keeps nothing but the row start, the write position, the attribute and
// the count of bytes left.
#include "art/unpack.h"

#include "art/packed_screen.h"
#include "screen/cells.h"

void unpack_screen(const uint8_t* source, int16_t first_cell, uint16_t length) {
    // The cell index is 16-bit: a write far past the screen wraps, as it did.
    packed_decode(source, length, first_cell, [](long cell, uint8_t ch, uint8_t attribute) {
        cell_store(static_cast<int16_t>(cell), ch, attribute);
    });
}
