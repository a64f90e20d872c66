// How a cell's DOS attribute becomes terminal colours. DOS numbers put blue
// in bit 0 and red in bit 2; the terminal's (ANSI) numbers the other way
// round, so the two bits swap (1 blue <-> 4, 3 cyan <-> 6 brown). Bit 3 of
// the foreground is "bright": a colour 8-15 on a terminal of 16 colours or
// more (or of 8 known to take the bright codes), bold on one of 8. Bits 4-6 are the background, bit 7 blink.
#pragma once

#include <cstdint>

enum class ColourMode { kMono, kColours8, kColours16 };

struct CellColours {
    int fg;     // terminal colour number: 0-15 with kColours16, else 0-7
    int bg;     // terminal colour number 0-7
    bool bold;  // bright foreground on a terminal without bright colours
    bool blink;
};

// On a terminal without colours, what stands in for them besides bold (the
// bright foreground of CellColours): a background other than black is
// reverse video, and a red, magenta or brown one is underlined as well, so
// that yellow on red (a search match) stands apart from yellow on blue (the
// page); a foreground equal to its background shows nothing, as it does in
// colour (the menu's hidden shades).
struct MonoLook {
    bool reverse;
    bool underline;
    bool hidden;  // the cell shows a blank
};
MonoLook mono_look(uint8_t attribute);

// The terminal colour number of DOS colour 0-15.
int colour_from_dos(int dos);
// The DOS colour number of terminal colour 0-15 (the same swap undone).
int colour_to_dos(int terminal);
CellColours colour_for_attribute(uint8_t attribute, ColourMode mode);
// The mode of a terminal of this many colours that can set them by number
// (colour pairs play no part: colours are set one by one).
ColourMode colour_mode_for(int colours);
// Whether the terminal TERM names (nullptr: unset) is known to take the
// bright codes (SGR 90-97) even where its entry says 8 colours: there a
// bright foreground is a colour 8-15, not bold, which some of them (kitty,
// mlterm, VTE) draw only as a heavier font of the dark colour. Known: the
// families of xterm (and the terminals that answer to its entry), GNU
// screen and tmux (which pass the codes on as their outer terminal takes
// them), mlterm, rxvt, PuTTY, kitty, VTE, Konsole and st; not the Linux
// console, whose bold is the bright colour.
bool colour_bright_codes_known(const char* term);
