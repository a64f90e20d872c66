// Decodes a packed screen into a 4000-byte BIN (character, attribute per cell,
// row after row), the form text-art viewers such as ansilove render. It is the
// packer's own check of its output and lets an author look at a picture
// without running the reader.
#pragma once

#include <cstdint>
#include <vector>

// Cells the packed screen does not write hold a blank in untouched_attribute
// (07h, light grey on black, is what the reader's clear leaves). Decoding
// stops at the end of the screen and at a run cut off by the end of the data.
std::vector<uint8_t> pack_decode_to_bin(const std::vector<uint8_t>& packed, uint8_t untouched_attribute = 0x07);
