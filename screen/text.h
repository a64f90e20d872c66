// Text output beside the window writers (screen/window_text.h): the fill
// character of padded writes, the centring rule, attribute runs on absolute
// screen cells and the one-line message box.
#pragma once

#include <cstdint>

struct TextWindow;

// The default fill of padded writes: 176 "░" at start.
void text_set_fill_char(int16_t ch);
int16_t text_fill_char();

// The column that centres text in the window: (width - length) as unsigned
// 16-bit, halved, plus 1.
int16_t centered_column(const TextWindow* w, const char* text);
// Absolute screen position; only the attributes of the cells change.
void paint_attribute_run(int16_t col, int16_t row, int16_t fg, int16_t bg, int16_t count);
// A one-line box around text at (col, row) (col 0 centres), a bell, then a
// pause of wait ms (0 = wait for a key); the screen under it comes back.
void message_box(const char* text, int16_t col, int16_t row, int16_t fg, int16_t bg, int16_t wait);

// fill_char back to its start value.
void text_module_reset();
