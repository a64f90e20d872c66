// Reading libvterm's cells back as the reader's own terms: a character as
// its code page 437 byte, colours as DOS colour numbers.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <ostream>

struct DosColours {
    int fg;  // 0-15; a terminal's default foreground reads as 7
    int bg;  // 0-7 (8-15 only if the terminal was given a bright background)
    bool blink;
    bool operator==(const DosColours&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DosColours& c);
// The colours a DOS attribute byte stands for: foreground in the low digit,
// background in bits 4-6, blink in bit 7.
DosColours dos_colours(uint8_t attribute);

// The code page 437 byte whose glyph the cell shows (an empty cell is a
// blank, 20h), or -1 when code page 437 has no such glyph.
int vterm_cell_cp437(const VTermScreenCell& cell);
// The DOS colours the cell shows: ANSI colour numbers swapped back, a bold
// foreground of 0-7 read as its bright colour (8-colour terminals), -1 for a
// colour outside the 16 of the text palette.
DosColours vterm_cell_colours(const VTermScreenCell& cell);
