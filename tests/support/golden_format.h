// The text format of golden screens: whole 80x25 screens kept as readable
// text files in tests/golden/NAME.golden.
//
// File format (UTF-8, one line each, '#' lines are comments):
//
//   glyphs
//   01 |<80 glyphs>|        rows 01..25: code page 437 shown as its Unicode
//   ...                     glyphs, byte 00h as U+2400 so every byte reads back
//   colours
//   01 1-26:07 27-55:0C ... rows 01..25: runs of columns FIRST-LAST (or one
//   ...                     COLUMN) with their attribute in two hex digits,
//                           background digit first (1E = yellow on blue)
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/screen_cells.h"

// The text form of a screen, as the golden files hold it.
std::string golden_format(const ScreenBytes& screen);
// Reads the text form back; on failure returns 0 and says where in error.
int golden_parse(const std::string& text, ScreenBytes& screen, std::string& error);

// Row 1..25 of screen as UTF-8 glyph text (the glyph layer of the format).
std::string screen_row_glyphs(const ScreenBytes& screen, int row);
// One byte's glyph as the format writes it, in UTF-8.
std::string glyph_text(uint8_t byte);
