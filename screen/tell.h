// Telling the platform what a screen means (shows_part in platform.h) in the
// terms the screens are drawn in: window positions, markup texts, bars of
// keys, the rows of a picture. A text is told without the blanks around it,
// at the column where its first visible character stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

struct TextWindow;

// text at screen column and row, trimmed.
void tell_text(Part part, int index, const char* text, int column, int row, int current);
// text at interior position (col, row) of w, col 0 centred as window_write centres it.
void window_tell(const TextWindow* w, Part part, int index, const char* text, int16_t col, int16_t row,
                 int current);
// The visible characters of a markup text (window_write_markup's), into out
// of size bytes (at least 1), cut to fit.
void tell_markup_text(const char* markup, char* out, size_t size);
// Segment n (from 0) of a bar drawn from markup at screen column: the text
// between its bars (B3h), without colour codes, into out (trimmed), and the
// screen column where it is drawn. Returns 1, or 0 when the bar has no
// segment n.
int tell_bar_segment(const char* markup, int column, int n, char* out, size_t size, int* segment_column);
// Screen rows top..bottom as they show, each a Part::kLine numbered from 0
// by its row, on a screen just begun; rows of blanks only are not told.
void tell_rows(int top, int bottom);
