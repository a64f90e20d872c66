// The final screen's rows as terminal text, written with the escape strings
// of the terminfo entry in use after the terminal has been given back.
#include "platform/terminal/final_screen.h"

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "platform/final_rows.h"
#include "platform/platform.h"
#include "platform/terminal/terminfo.h"

namespace {

// Resets the attributes, then sets those of the cell.
std::string attribute_string(uint8_t attribute) {
    const TerminfoEntry& t = terminfo_entry();
    const CellColours c = colour_for_attribute(attribute, t.colour_mode);
    std::string out = t.sgr0;
    if (c.bold) out += t.bold;
    if (c.blink) out += t.blink;
    if (t.colour_mode == ColourMode::kMono) {
        const MonoLook look = mono_look(attribute);
        if (look.reverse) out += t.rev;
        if (look.underline) out += t.smul;
    } else {
        out += t.foreground[c.fg] + t.background[c.bg];
    }
    return out;
}

}  // namespace

std::string final_screen_row(const uint8_t* page, int row) {
    const TerminfoEntry& t = terminfo_entry();
    const uint8_t* cells = page + (row - 1) * kScreenColumns * 2;
    const int length = final_rows_length(page, row);
    std::string out;
    int current = -1;
    for (int c = 0; c < length; ++c) {
        const uint8_t attribute = cells[2 * c + 1];
        if (attribute != current) {
            out += attribute_string(attribute);
            current = attribute;
        }
        const bool hidden = t.colour_mode == ColourMode::kMono && mono_look(attribute).hidden;
        const char32_t glyph = codepage_to_unicode(hidden ? ' ' : cells[2 * c]);
        char utf8[4];
        out.append(utf8, static_cast<size_t>(utf8_encode(glyph, utf8)));
    }
    if (length > 0) out += t.sgr0 + t.op;
    return out;
}
