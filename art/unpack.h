// Packed screens: an 80x25 picture as characters mixed with colour, next-row
// and run codes, with no header and no terminator (the caller passes the
// length).
//
//   00h-0Fh  foreground := b          10h-17h  background := b - 10h
//   18h      next row: row start += 80 cells, write position := row start
//   19h n    n + 1 blanks             1Ah n c  n + 1 cells of character c
//   1Bh      toggle the blink bit     1Ch-1Fh  nothing
//   20h-FFh  one cell of character b in the current attribute
//
// Every write moves the write position one cell on. A valid packed screen
// writes each row from its first cell and never past its 80th.
#pragma once

#include <cstdint>

// Decodes length bytes of source into the screen cells from cell index
// first_cell on (0 = the first cell of the screen), in one pass. The
// attribute starts at 0 (black on black). Cells the data does not write keep
// what they held. A run cut off by the end of the length stops the decoding;
// writes are not range-checked beyond the wrapping of the cell index.
void unpack_screen(const uint8_t* source, int16_t first_cell, uint16_t length);
