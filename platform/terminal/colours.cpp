// The DOS attribute as terminal colours: the bit swap, bright as colours
// 8-15 or as bold, the numbering of colour pairs, and what stands in for
// colours on a terminal without them.
#include "platform/terminal/colours.h"

int colour_from_dos(int dos) {
    return (dos & 0x0A) | ((dos & 0x01) << 2) | ((dos & 0x04) >> 2);
}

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

short colour_pair(int fg, int bg, ColourMode mode) {
    if (mode == ColourMode::kColours16) return static_cast<short>(1 + (fg & 0x0F) * 8 + (bg & 0x07));
    return static_cast<short>((fg & 0x07) * 8 + (bg & 0x07));
}

MonoLook mono_look(uint8_t attribute) {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    return {bg != 0, bg >= 4 && bg <= 6, fg == bg};
}

ColourMode colour_mode_for(int colours, int pairs) {
    if (colours >= 16 && pairs >= 129) return ColourMode::kColours16;
    if (colours >= 8 && pairs >= 64) return ColourMode::kColours8;
    return ColourMode::kMono;
}
