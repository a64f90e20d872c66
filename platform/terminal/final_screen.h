// The final screen as text for the terminal in use, for the moment the
// program leaves: each row as its glyphs in their colours (the escape
// strings of the terminfo entry in use), up to the row's last visible
// character, the attributes reset after it. A cell is visible unless its
// character is a blank (00h, 20h or FFh), whatever its colours.
#pragma once

#include <cstdint>
#include <string>

// The last row (1-25) of the 4000-byte page holding a visible character, or
// 0 when there is none.
int final_screen_last_row(const uint8_t* page);
// Row 1-25 of page, without a line end, for the terminfo entry in use.
std::string final_screen_row(const uint8_t* page, int row);
