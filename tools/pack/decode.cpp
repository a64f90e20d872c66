// The packed screen's one decoder (art/packed_screen.h), storing into a
// picture instead of the reader's screen.
#include "tools/pack/decode.h"

#include <cstddef>

#include "art/packed_screen.h"
#include "tools/pack/picture.h"

Picture pack_decode_to_picture(const std::vector<uint8_t>& packed) {
    Picture picture;
    packed_decode(packed.data(), packed.size(), 0, [&](long cell, uint8_t ch, uint8_t attribute) {
        // Cells past the screen are dropped.
        if (cell < kPictureCells) picture.cells[static_cast<size_t>(cell)] = {ch, attribute, true};
    });
    return picture;
}

std::vector<uint8_t> pack_decode_to_bin(const std::vector<uint8_t>& packed, uint8_t untouched_attribute) {
    const Picture picture = pack_decode_to_picture(packed);
    std::vector<uint8_t> bin(2 * kPictureCells);
    for (size_t i = 0; i < picture.cells.size(); ++i) {
        const PictureCell& cell = picture.cells[i];
        bin[2 * i] = cell.written ? cell.ch : 0x20;
        bin[2 * i + 1] = cell.written ? cell.attribute : untouched_attribute;
    }
    return bin;
}
