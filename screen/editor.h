// The one-line input editor: a field of fixed width inside a TextWindow,
// shown in the input colours with its free part filled with the fill
// character (screen/window_text.h), edited with Home, Left, Right, End, Backspace and
// Del, confirmed with Enter and cancelled with Esc.
//
// Module-wide settings: the input colours (yellow on red at start) and the
// low byte of the key that ended the last edit (0 at start).
#pragma once

#include <cstdint>

struct TextWindow;

// Edits text (NUL-terminated, at most 80 characters, room for at least
// width + 1 bytes) in the field of width cells (1..80) at interior position
// (col, row). A text holding control characters is emptied first, for good.
// Enter stores the edited text; Esc keeps the caller's. On the first key
// only, F1-F6, Up, PgUp, Down and PgDn end editing like Enter but keep the
// text. With pad not 0 the text is filled with blanks to width characters on
// return, whatever the key. Returns 0 after Esc, else 1. The field keeps its
// input colours on the screen; the window's attribute is restored. While it
// reads keys it tells the platform that it takes typed text
// (kbd_want_text), so that a paste meanwhile arrives as typed characters.
int16_t edit_line(TextWindow* window, char* text, int16_t col, int16_t row, int16_t width, int16_t pad);
// 1 when text holds a control character (a byte below 32, or 127), else 0;
// the code page's characters of 128..255 are text. An empty text gives 0.
int16_t has_control_chars(const char* text);
// Appends blanks up to n characters and a NUL at index n when text is
// shorter than n; a longer text is left alone. Returns text.
char* pad_with_spaces(char* text, int16_t n);

void editor_set_input_foreground(int16_t fg);
void editor_set_input_background(int16_t bg);
int16_t editor_input_foreground();
int16_t editor_input_background();
// The low byte of the KeyCode that ended the last edit.
uint8_t editor_last_key();

// Input colours and the last key back to their start values.
void editor_module_reset();
