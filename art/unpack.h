// Packed screens: an 80x25 picture as characters mixed with colour, next-row
// and run codes.
//
//   00h-0Fh  foreground := b          10h-17h  background := b - 10h
//   18h      next row (from the current row start, not the write position)
//   19h n    n + 1 blanks             1Ah n c  n + 1 cells of character c
//   1Bh      toggle the blink bit     1Ch-1Fh  nothing
//   20h-FFh  one cell of character b in the current attribute
#pragma once

#include <cstdint>

// Decodes length bytes of source into the cells from cell index first on
// (0 = the first cell of the screen), in one pass. The attribute starts at 0.
// A run cut off by the end of the length stops the decoding.
void unpack_screen(const uint8_t* source, int16_t first, uint16_t length);
