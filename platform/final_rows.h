// The rows the final screen leaves behind when the program ends: up to the
// last row that holds a visible character, each up to its last visible
// character. A cell is visible unless its character is a blank (00h, 20h or
// FFh), whatever its colours.
#pragma once

#include <cstdint>

// The cells of row 1-25 of the 4000-byte page up to and including its last
// visible character (0 for a blank row).
int final_rows_length(const uint8_t* page, int row);
// The last row (1-25) holding a visible character, or 0 when there is none.
int final_rows_last(const uint8_t* page);
