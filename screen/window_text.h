// Text output into windows. Positions are interior positions (1-based from
// the window's frame corner); nothing is clipped. Texts are NUL-terminated
// code page 437 byte strings; characters are the low byte of the value.
//
// Column 0 means: centre the text (window_write, window_write_colored,
// window_write_markup), the current write position (window_put_char), or the
// frame column (every other operation).
#pragma once

#include <cstdint>

struct TextWindow;

// The default fill of padded writes: 176 "░" at start.
void text_set_fill_char(int16_t ch);
int16_t text_fill_char();
// fill_char back to its start value.
void text_module_reset();

// The column that centres text in the window: (width - length) as unsigned
// 16-bit, halved, plus 1.
int16_t centered_column(const TextWindow* w, const char* text);

// Moves the window's write cursor and the screen's text cursor to (col, row).
void window_goto(TextWindow* w, int16_t col, int16_t row);
void window_put_char(TextWindow* w, int16_t ch, int16_t col, int16_t row);
void window_put_char_colored(TextWindow* w, int16_t ch, int16_t col, int16_t row, int16_t fg, int16_t bg);
// New background for count cells from (col, row) in screen order (0 = width).
void window_recolor_background(TextWindow* w, int16_t col, int16_t row, int16_t bg, int16_t count);
void window_write(TextWindow* w, const char* text, int16_t col, int16_t row);
void window_write_colored(TextWindow* w, const char* text, int16_t col, int16_t row, int16_t fg, int16_t bg);
// text, then fill (or the fill character, text_fill_char, when fill is 0) up
// to field_width cells.
void window_write_padded(TextWindow* w, const char* text, int16_t col, int16_t row, int16_t field_width,
                         int16_t fill);
// "|" and two digits set the foreground (16 stands for 128: black, blinking).
// A bar with fewer than two characters after it ends the text.
void window_write_markup(TextWindow* w, const char* text, int16_t col, int16_t row);
