// The DOS attribute as terminal colours: the bit swap, bright as colours
// 8-15 or as bold, and what stands in for colours on a terminal without
// them.
#include "platform/terminal/colours.h"

#include <cstring>

int colour_from_dos(int dos) { return (dos & 0x0A) | ((dos & 0x01) << 2) | ((dos & 0x04) >> 2); }

// The swap is its own inverse.
int colour_to_dos(int terminal) { return colour_from_dos(terminal); }

CellColours colour_for_attribute(uint8_t attribute, ColourMode mode) {
    const int fg = colour_from_dos(attribute & 0x0F);
    CellColours out{fg, colour_from_dos((attribute >> 4) & 0x07), false, (attribute & 0x80) != 0};
    if (mode != ColourMode::kColours16) {
        out.bold = (fg & 0x08) != 0;
        out.fg = fg & 0x07;
    }
    return out;
}

MonoLook mono_look(uint8_t attribute) {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    return {bg != 0, bg >= 4 && bg <= 6, fg == bg};
}

ColourMode colour_mode_for(int colours) {
    if (colours >= 16) return ColourMode::kColours16;
    if (colours >= 8) return ColourMode::kColours8;
    return ColourMode::kMono;
}

bool colour_bright_codes_known(const char* term) {
    static const char* const kFamilies[] = {"xterm", "screen", "tmux",  "mlterm",  "rxvt", "putty",
                                            "kitty", "vte",    "gnome", "konsole", "st"};
    if (term == nullptr) return false;
    for (const char* family : kFamilies) {
        const size_t n = std::strlen(family);
        // The family's name, or a variant of it ("xterm-color", "screen.xterm-new").
        if (std::strncmp(term, family, n) == 0 && (term[n] == '\0' || term[n] == '-' || term[n] == '.'))
            return true;
    }
    return false;
}
