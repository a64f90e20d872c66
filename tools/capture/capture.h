// The web page's first screen as a picture shipped inside the page, shown
// while the program loads: the menu as the reader draws it first (the
// packed picture unpacked, the first choice highlighted), drawn cell by
// cell as the page's screen draws (its glyph table, the ninth column of the
// line-drawing bytes, the 16 colours, blinking text in its shown phase), a
// PNG of 720x400 in 4-bit indexed colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kCaptureWidth = 720;
constexpr int kCaptureHeight = 400;

// The glyph tables zoqdox-font writes beside the page's script: for each
// code page its number (two bytes, little-endian) and 256 glyphs of 16 rows.
// The code page's 4096 bytes into glyphs: 1, or 0 with why.
int capture_glyphs(const std::string& tables, int code_page, std::vector<uint8_t>& glyphs, std::string& why);

// The reader's first screen from its packed menu picture: 4000 bytes,
// character and attribute a cell.
std::vector<uint8_t> capture_first_screen(const std::vector<uint8_t>& packed_menu);

// The cells drawn: 720x400 colour numbers (0-15), row after row.
std::vector<uint8_t> capture_pixels(const std::vector<uint8_t>& cells, const std::vector<uint8_t>& glyphs);

// Those pixels as a PNG file.
std::string capture_png(const std::vector<uint8_t>& pixels);

// The page with "@ZOQDOX_CAPTURE@" replaced by the capture of packed_menu
// as a data: URL. 1, or 0 with why.
int capture_page(const std::string& page, const std::string& packed_menu, const std::string& tables,
                 int code_page, std::string& out, std::string& why);
