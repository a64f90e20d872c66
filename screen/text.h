// Text output beside the window writers (screen/window_text.h): attribute
// runs on absolute screen cells and the one-line message box.
#pragma once

#include <cstdint>

struct TextWindow;

// Absolute screen position; only the attributes of the cells change.
void paint_attribute_run(int16_t col, int16_t row, int16_t fg, int16_t bg, int16_t count);
// A one-line box around text at (col, row) (col 0 centres), a bell, then a
// pause of wait ms (0 = wait for a key); the screen under it comes back.
void message_box(const char* text, int16_t col, int16_t row, int16_t fg, int16_t bg, int16_t wait);
