// The glyphs of the Linux console's font: which characters it can draw
// (its Unicode map), and for a character it cannot, the nearest one it
// can. The kernel draws a character missing from the font as its
// replacement glyph (a diamond in Debian's Lat15 fonts), which would turn
// the status bar's half-block edges into rows of diamonds.
#pragma once

#include <vector>

// The characters the font of the virtual console on fd has, sorted; false
// (and nothing) when fd is not a virtual console or its map cannot be read.
bool console_font_read(int fd, std::vector<char32_t>* characters);

// wanted when the font has it (characters sorted, as console_font_read
// gives them), else the first stand-in it has: a full block or a blank
// (drawn in the cell's colours) for a half block, the next shade for a
// shade, a letter or sign of ASCII for the others; wanted itself where
// nothing stands in for it.
char32_t console_font_nearest(char32_t wanted, const std::vector<char32_t>& characters);
