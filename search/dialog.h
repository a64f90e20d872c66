// The search dialog: a box over the middle of the page that asks for the
// text to search for (an input field of 32 cells) and whether case counts
// (a YES/NO choice), and turns the text into the pattern the search mode
// looks for.
//
// Module-wide state, kept from one dialog to the next and emptied by
// search_forget on every entry to the viewer:
// - the search input: up to 32 characters, the last text left with Enter;
// - the pattern: the input as last accepted, a-z in capitals unless case
//   counts; changed only when a dialog is accepted;
// - the case option: 0 ignores case, 1 matches it; keeps every toggle, also
//   when the dialog is then cancelled.
#pragma once

#include <cstdint>

// Opens the box (its screen area saved), edits the text and the choice, and
// closes it again, freeing its record. 1 when the user asked for a search
// (the pattern and the option are ready), 0 when he cancelled.
int16_t search_dialog();
// Draws the choice at interior (column, row) of the open box for the current
// option, the chosen word in capitals and highlighted, and puts the cursor
// behind it. Needs the box open.
void draw_case_choice(int16_t column, int16_t row);
// Toggles the option on every key byte but Enter and Esc (an extended key
// is two bytes, so it toggles twice). 1 after Enter, 0 after Esc.
int16_t choose_case(int16_t column, int16_t row);
// 1 when the search input holds a visible character: 33..126, or one of the
// code page above 127 but its blanks (the no-break space). Else 0.
int16_t search_text_valid();

const char* search_input();
const char* search_pattern();
int16_t case_sensitive();

// Empties the search text and sets the search to ignore case; the viewer
// calls it on every entry.
void search_forget();
void search_module_reset();
