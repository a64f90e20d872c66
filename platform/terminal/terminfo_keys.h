// The key strings of the terminal's terminfo entry, for the key decoder.
#pragma once

#include "platform/terminal/key_decoder.h"

// Adds the key strings of the terminfo entry in use (function keys, cursor
// and editing keys, keypad corners, Shift-Tab) to table.
void terminfo_key_table(KeyTable* table);
