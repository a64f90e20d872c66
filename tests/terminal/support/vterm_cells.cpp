#include "tests/terminal/support/vterm_cells.h"

#include "codepage/codepage.h"

namespace {

// ANSI numbers have red in bit 0 and blue in bit 2, DOS numbers the reverse.
int swap_red_blue(int colour) { return (colour & 0x0A) | ((colour & 0x01) << 2) | ((colour & 0x04) >> 2); }

int palette_colour(const VTermColor& colour) {
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -1;
    return swap_red_blue(colour.indexed.idx);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const DosColours& c) {
    return out << "fg " << c.fg << " bg " << c.bg << (c.blink ? " blink" : "");
}

DosColours dos_colours(uint8_t attribute) {
    return {attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0};
}

int vterm_cell_cp437(const VTermScreenCell& cell) {
    if (cell.chars[0] == 0) return 0x20;
    return codepage_from_unicode(static_cast<char32_t>(cell.chars[0]));
}

DosColours vterm_cell_colours(const VTermScreenCell& cell) {
    int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : palette_colour(cell.fg);
    if (cell.attrs.bold && fg >= 0 && fg < 8) fg += 8;
    const int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : palette_colour(cell.bg);
    return {fg, bg, cell.attrs.blink != 0};
}
