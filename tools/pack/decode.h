// Decodes a packed screen into a 4000-byte BIN (character, attribute per cell,
// row after row), the form text-art viewers such as ansilove render. It is the
// packer's own check of its output and lets an author look at a picture
// without running the reader.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pack/picture.h"

// The cells a packed screen writes, as a picture: a cell it never writes is
// left unwritten, so the picture packs again to the same cells.
Picture pack_decode_to_picture(const std::vector<uint8_t>& packed);

// Cells the packed screen does not write hold a blank in untouched_attribute
// (07h, light grey on black, is what the reader's clear leaves). Writes past
// the 2000th cell are dropped; a run cut off by the end of the data ends the
// decoding.
std::vector<uint8_t> pack_decode_to_bin(const std::vector<uint8_t>& packed,
                                        uint8_t untouched_attribute = 0x07);
