// Packs a picture into a PackedScreen: the fewest bytes that the format
// allows for the cells the picture writes, and that decode to exactly those
// characters and attributes (from attribute 0 at the first cell of the
// screen). Cells the picture does not write are never written. The format
// and its limit (kPackedMaxLength) are art/packed_screen.h's.
#pragma once

#include <cstdint>
#include <vector>

#include "art/packed_screen.h"
#include "tools/pack/picture.h"

// Fills packed and returns true; or returns false with fault (line 0) when a
// row's written cells are not a prefix of the row or the result would not
// fit the 16-bit length. A picture that writes nothing packs to no bytes.
bool pack_picture(const Picture& picture, std::vector<uint8_t>& packed, PackDiagnostic& fault);
