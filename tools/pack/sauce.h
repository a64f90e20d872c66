// SAUCE, the record text-art editors append to a file: 128 bytes starting
// "SAUCE00" at the very end, optionally preceded by a comment block ("COMNT"
// and 64-byte lines) and, before both, the end-of-file mark 1Ah. It says what
// the data is (data and file type), its width, its font and its flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Sauce {
    bool present = false;
    uint8_t data_type = 0;  // 1 character (ASCII, ANSI, ...), 5 BIN, 6 XBin
    uint8_t file_type = 0;  // for a BIN: its width / 2; for character data: 0 ASCII, 1 ANSI
    uint16_t info1 = 0;     // for character data and XBin: the width in columns
    uint16_t info2 = 0;     // the height in rows
    uint8_t flags = 0;      // bit 0: iCE colours (bit 7 is a bright background)
    std::string font;       // the font's name, blanks and NULs at its end removed
};

constexpr uint8_t kSauceCharacter = 1;
constexpr uint8_t kSauceBinaryText = 5;
constexpr uint8_t kSauceXBin = 6;
constexpr uint8_t kSauceAnsiFile = 1;

// Reads a SAUCE record at the end of bytes into sauce and returns the length
// of the data before it and its comment block (bytes.size() when there is no
// record). The end-of-file mark is left to the format's reader, since only it
// knows whether a final 1Ah is data.
size_t sauce_read(const std::string& bytes, Sauce& sauce);

// The width the record gives the picture, or 0 when it gives none.
int sauce_width(const Sauce& sauce);

// Whether the record marks attribute bit 7 as a bright background.
bool sauce_ice(const Sauce& sauce);

// A warning when the record asks for a font other than code page 437's, ""
// when it asks for none or for that one.
std::string sauce_font_warning(const Sauce& sauce);
