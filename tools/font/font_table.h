// The screen font of the web backend: for each code page the reader carries,
// 256 glyphs of 8x16 pixels, one per byte, each byte mapped through its Unicode glyph
// (codepage/codepage.h) to a glyph of a console font (PSF1 with a Unicode
// table, as console-setup ships Uni2-VGA16) or, where that font has none, of
// GNU Unifont's .hex file. Row r of glyph b is byte b * 16 + r, its leftmost
// pixel in bit 7.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int kGlyphRows = 16;

// A PSF1 font: its glyphs and, for each Unicode code point it names, the
// glyph that shows it (the first glyph naming it wins).
struct ConsoleFont {
    int height = 0;
    std::vector<uint8_t> glyphs;  // height bytes a glyph
    std::map<char32_t, int> glyph_of;
};

// Reads a file whole, gzip-compressed (as console fonts are shipped) or
// not. Returns 1, or 0 when it cannot be read.
int font_read_file(const char* path, std::vector<uint8_t>* bytes);

// Parses PSF1 bytes. Returns 1, or 0 with the reason in *error.
int font_parse_psf1(const std::vector<uint8_t>& bytes, ConsoleFont* font, std::string* error);

// Parses Unifont's .hex lines "XXXX:32 hex digits" (8 pixels wide); wider
// glyphs (64 digits) are left out. Returns 1, or 0 with the line in *error.
int font_parse_unifont_hex(const std::string& text, std::map<char32_t, std::vector<uint8_t>>* glyphs,
                           std::string* error);

enum class GlyphSource { kConsoleFont, kUnifont };

struct GlyphOrigin {
    int byte;
    char32_t code_point;
    GlyphSource source;
};

// Builds the 4096-byte table of the code page in use. Byte 00h is blank (the PC shows nothing for
// it). Returns 1, or 0 with the first byte that neither font has in *error.
int font_build_table(const ConsoleFont& font, const std::map<char32_t, std::vector<uint8_t>>& unifont,
                     std::vector<uint8_t>* table, std::vector<GlyphOrigin>* origins, std::string* error);

struct CodePageFont {
    int number;
    std::vector<uint8_t> table;  // font_build_table's, with that code page in use
};

// The JavaScript the web backend includes: each code page's table as hex
// and the Unicode glyph of every byte (for the page's text), the lower half
// once, and zoqdoxUseCodePage, which chooses the one drawn (437 at first).
// The first of code_pages gives the lower half.
std::string font_table_script(const std::vector<CodePageFont>& code_pages);

// The same tables for the build's tools (the capture of the page's first
// screen): for each code page its number (two bytes, little-endian) and its
// 4096 bytes.
std::string font_table_binary(const std::vector<CodePageFont>& code_pages);
