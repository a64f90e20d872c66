// A decoder of its own for the build-time tools, which cannot link the
// reader's (that one writes into the video memory).
#include "tools/pack/decode.h"

#include <cstddef>

#include "tools/pack/picture.h"

namespace {

struct DecodeState {
    Picture& picture;
    size_t row_start = 0;  // in cells
    size_t position = 0;   // in cells
    uint8_t attribute = 0;
};

// Writes count cells of ch; cells past the screen are dropped.
void write_cells(DecodeState& state, size_t count, uint8_t ch) {
    for (size_t i = 0; i < count; ++i, ++state.position) {
        if (state.position >= static_cast<size_t>(kPictureCells)) continue;
        state.picture.cells[state.position] = {ch, state.attribute, true};
    }
}

}  // namespace

Picture pack_decode_to_picture(const std::vector<uint8_t>& packed) {
    Picture picture;
    DecodeState state{picture};
    size_t at = 0;
    while (at < packed.size()) {
        const uint8_t b = packed[at++];
        if (b <= 0x0F) {
            state.attribute = static_cast<uint8_t>((state.attribute & 0xF0) | b);
        } else if (b <= 0x17) {
            state.attribute = static_cast<uint8_t>((state.attribute & 0x8F) | ((b - 0x10) << 4));
        } else if (b == 0x18) {
            state.row_start += kPictureColumns;
            state.position = state.row_start;
        } else if (b == 0x19) {
            if (at + 1 > packed.size()) break;
            write_cells(state, packed[at] + 1u, 0x20);
            at += 1;
        } else if (b == 0x1A) {
            if (at + 2 > packed.size()) break;
            write_cells(state, packed[at] + 1u, packed[at + 1]);
            at += 2;
        } else if (b == 0x1B) {
            state.attribute ^= 0x80;
        } else if (b >= 0x20) {
            write_cells(state, 1, b);
        }
    }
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
