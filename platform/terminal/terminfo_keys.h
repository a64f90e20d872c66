// What the terminal's terminfo entry says about its keys and its mouse,
// whether it can show the screen at all, and its strings made fit to be
// written by hand.
#pragma once

#include <string>

#include "platform/terminal/key_decoder.h"

// Adds the key strings of the terminfo entry in use (function keys, cursor
// and editing keys, keypad corners, Shift-Tab) to table.
void terminfo_key_table(KeyTable* table);
// Makes the entry TERM names the one in use: nullptr when it can show the
// screen, else the reason it cannot (unknown to terminfo, no cursor
// addressing), one line for standard error. Writes nothing to the terminal.
const char* terminfo_refusal();
// text (a terminfo string, maybe after tiparm) without the delays that
// terminfo writes into strings for slow terminals ("$<5>", "$<2*/>"): only
// tputs understands those, and a string the backend writes itself would
// show them on the screen. nullptr gives "".
std::string terminfo_without_delays(const char* text);
// 1 when the entry in use describes a mouse (kmous), else 0.
int terminfo_has_mouse();
// Makes the entry of term_name the one in use, for code that has no terminal
// of its own (the tests); returns 1, or 0 when terminfo has no such entry.
int terminfo_use_entry(const char* term_name);
