// The final screen as text for the terminal in use, for the moment the
// program leaves: each row as its glyphs in their colours (the escape
// strings of the terminfo entry in use), up to the row's last visible
// character (platform/final_rows.h), the attributes reset after it.
#pragma once

#include <cstdint>
#include <string>

// Row 1-25 of page, without a line end, for the terminfo entry in use.
std::string final_screen_row(const uint8_t* page, int row);
