// The final screen's rows as terminal text, written with the escape strings
// of the terminfo entry in use after the terminal has been given back.
#include "platform/terminal/final_screen.h"

#include <curses.h>

#include "codepage/cp437.h"
#include "platform/platform.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

bool visible(uint8_t ch) { return ch != 0x00 && ch != 0x20 && ch != 0xFF; }

// Cells of the row up to and including its last visible character.
int visible_length(const uint8_t* row) {
    int length = 0;
    for (int c = 0; c < kScreenColumns; ++c)
        if (visible(row[2 * c])) length = c + 1;
    return length;
}

void append_capability(std::string* out, const char* name) {
    const char* value = tigetstr(name);
    if (value != reinterpret_cast<const char*>(-1)) *out += terminfo_without_delays(value);
}

void append_colour(std::string* out, const char* name, int colour) {
    const char* format = tigetstr(name);
    if (format == nullptr || format == reinterpret_cast<const char*>(-1)) return;
    *out += terminfo_without_delays(tiparm(format, colour));
}

// Resets the attributes, then sets those of the cell.
std::string attribute_string(uint8_t attribute, ColourMode mode) {
    const CellColours c = colour_for_attribute(attribute, mode);
    std::string out;
    append_capability(&out, "sgr0");
    if (c.bold) append_capability(&out, "bold");
    if (c.blink) append_capability(&out, "blink");
    if (mode == ColourMode::kMono) {
        const MonoLook look = mono_look(attribute);
        if (look.reverse) append_capability(&out, "rev");
        if (look.underline) append_capability(&out, "smul");
    } else {
        append_colour(&out, "setaf", c.fg);
        append_colour(&out, "setab", c.bg);
    }
    return out;
}

}  // namespace

int final_screen_last_row(const uint8_t* page) {
    for (int r = kScreenRows; r >= 1; --r)
        if (visible_length(page + (r - 1) * kScreenColumns * 2) > 0) return r;
    return 0;
}

std::string final_screen_row(const uint8_t* page, int row, ColourMode mode) {
    const uint8_t* cells = page + (row - 1) * kScreenColumns * 2;
    const int length = visible_length(cells);
    std::string out;
    int current = -1;
    for (int c = 0; c < length; ++c) {
        const uint8_t attribute = cells[2 * c + 1];
        if (attribute != current) {
            out += attribute_string(attribute, mode);
            current = attribute;
        }
        const bool hidden = mode == ColourMode::kMono && mono_look(attribute).hidden;
        const char32_t glyph = cp437_to_unicode(hidden ? ' ' : cells[2 * c]);
        char utf8[4];
        out.append(utf8, static_cast<size_t>(cp437_utf8_encode(glyph, utf8)));
    }
    if (length > 0) {
        append_capability(&out, "sgr0");
        append_capability(&out, "op");
    }
    return out;
}
