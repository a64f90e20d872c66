// Reads a screen source: a picture an author edits in a text editor and a
// diff shows row by row. Layout, in this order:
//
//   # comments and blank lines may stand anywhere outside the two layers
//   palette
//   R  light red on black         one colour key per line: a printable ASCII
//   w  blinking white on blue     character (not '.', '#' or a blank), then
//   x  1E                         "[blinking] FG on BG" or two hex digits
//   glyphs
//   ...exactly 25 lines...        row 1 to 25, up to 80 glyphs each, UTF-8;
//                                 a short line ends in blanks
//   colours
//   ...exactly 25 lines...        one key per cell, '.' for a cell the
//                                 picture leaves untouched; a short line is
//                                 untouched from its end
//
// Glyphs are the code page 437 characters as Unicode (the PC glyphs of
// 01h-1Fh and 7Fh included); byte 00h, which shows as a blank, is only
// reachable from a BIN. Colour names: black, blue, green, cyan, red, magenta,
// brown, light grey, dark grey, light blue, light green, light cyan, light
// red, light magenta, yellow, white ("gray" also accepted); a background is
// one of the first eight.
//
// A row's written cells must start at column 1 and leave no gap (the packed
// format can skip only to the next row), and an untouched cell holds a blank
// glyph, so a drawing never silently loses a character.
#pragma once

#include <string>

#include "tools/pack/picture.h"

// Returns false with the first fault found.
bool source_read(const std::string& text, Picture& picture, PackDiagnostic& fault);
