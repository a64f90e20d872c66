// The key strings of the terminal's terminfo entry, for the key decoder.
#pragma once

#include "platform/terminal/key_decoder.h"

// Adds the key strings of the terminfo entry in use (function keys, cursor
// and editing keys, keypad corners, Shift-Tab) to table.
void terminfo_key_table(KeyTable* table);
// Whether the terminal is GNU screen or tmux, told by TERM (screen*,
// tmux*) or by the variables each sets in its windows (STY, TMUX), any of
// them nullptr when unset: both hold a lone Esc and may pass it on joined
// with the key or report that follows.
bool terminal_in_multiplexer(const char* term, const char* tmux, const char* sty);
