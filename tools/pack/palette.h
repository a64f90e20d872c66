// The palette of a screen source: which attribute each colour key stands for.
// Keys are printable ASCII characters; '.' (untouched), '#' (comment) and the
// blank are reserved.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/pack/picture.h"

struct Palette {
    std::array<int, 128> attribute;  // -1: the key is not defined
    Palette() { attribute.fill(-1); }
};

// An attribute in the words a palette entry reads: "[blinking ]FG on BG".
std::string palette_colour_name(uint8_t attribute);

// True for a character that may name a colour.
bool palette_key_allowed(char32_t key);

// Reads one entry line ("R  light red on black", "x 1E", a trailing
// "# comment" allowed) into palette. line is the 1-based line number.
bool palette_read_entry(const std::string& text, int line, Palette& palette, PackDiagnostic& fault);
