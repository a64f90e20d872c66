// The terminfo entry in use, read once: every string the backend writes
// (screen, modes, colours, bell), its flags and numbers, its key strings
// and its mouse. A string is kept without the delays terminfo writes into
// strings for slow terminals ("$<5>"): only tputs understands those, and the
// backend writes its strings itself. A string the entry lacks is "".
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/colours.h"

// A terminfo string with one or two numbers, expanded as tiparm would. The
// common form (text, "%p1%d" and "%p2%d", "%i" adding one to both) is
// expanded here without tiparm, which a frame would call for every move;
// any other form goes through tiparm.
class ParameterString {
public:
    void set(std::string format);
    bool empty() const { return format_.empty(); }
    void append(std::string* out, int p1, int p2 = 0) const;
    size_t length(int p1, int p2 = 0) const;

private:
    struct Piece {
        std::string text;
        int parameter;  // 1 or 2 after the text, 0 none
    };
    std::string format_;
    bool simple_ = false;
    int increment_ = 0;
    std::vector<Piece> pieces_;
    size_t text_length_ = 0;
};

struct TerminfoEntry {
    // Cursor moves, erases, scrolls.
    ParameterString cup, hpa, vpa, cuf, ech, csr;
    std::string cr, el, clear, ed, dl1, il1, ind, ri, ich1;
    // Attributes and colours: foreground[c] and background[c] set terminal
    // colour c (ANSI numbering) whether the entry numbers them as ANSI
    // (setaf) or as DOS does (setf); empty beyond what colour_mode offers.
    std::string sgr0, bold, blink, rev, smul, op;
    ColourMode colour_mode = ColourMode::kMono;
    int ncv = 0;  // attributes that do not mix with colours
    std::string foreground[16], background[8];
    // Modes: cursor (civis and cnorm DEC's mode 25 where the entry's
    // strings are ANSI ones and it has no civis), alternate screen, margins,
    // insert, keypad.
    std::string civis, cnorm, smcup, rmcup, smam, rmam, smir, rmir, smkx, rmkx;
    // The status line, where a title can go: to it (at column 0), from it,
    // and away again.
    std::string tsl, fsl, dsl;
    // What turns insert mode off: rmir, else CSI 4 l where the entry's
    // strings are ANSI ones (its cursor address a CSI); "" for neither.
    std::string insert_off;
    // Bracketed paste on and off: the entry's BE and BD, else xterm's mode
    // 2004 where the entry has xterm's mouse (its relatives take the mode);
    // "" where the terminal is not known to bracket a paste.
    std::string paste_on, paste_off;
    // The line-drawing set: its characters (pairs), on and off.
    std::string acsc, smacs, rmacs;
    std::string bel, flash;
    bool am = false, bce = false, msgr = false;
    bool mouse = false;                         // kmous: the terminal reports a mouse
    int default_rows = 0, default_columns = 0;  // lines, cols; 0 when the entry does not say
};

// Makes the entry TERM names the one in use and reads it: nullptr when it
// can show the screen, else the reason it cannot (TERM not set, unknown to
// terminfo, no cursor addressing), one line for standard error. Writes
// nothing to the terminal.
const char* terminfo_refusal();
// Makes the entry of term_name the one in use and reads it, for code that
// has no terminal of its own (the tests); returns 1, or 0 when terminfo has
// no such entry.
int terminfo_use_entry(const char* term_name);
// Reads again the entry terminfo has in use, for code that keeps several
// entries loaded and switches between them itself (set_curterm).
void terminfo_read_entry_in_use();
// The entry read last.
const TerminfoEntry& terminfo_entry();
// A string capability of the entry in use, as terminfo stores it (delays
// included), or nullptr when the entry lacks it.
const char* terminfo_string(const char* name);
// text (a terminfo string, maybe after tiparm) without its delays; nullptr
// gives "".
std::string terminfo_without_delays(const char* text);
