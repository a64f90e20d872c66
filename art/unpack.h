// The reader's packed screens (the format: art/packed_screen.h), decoded
// straight into the screen cells.
#pragma once

#include <cstdint>

// Decodes length bytes of source into the screen cells from cell index
// first_cell on (0 = the first cell of the screen), in one pass. The
// attribute starts at 0 (black on black). Cells the data does not write keep
// what they held. A run cut off by the end of the length stops the decoding;
// writes are not range-checked beyond the wrapping of the cell index.
void unpack_screen(const uint8_t* source, int16_t first_cell, uint16_t length);
