// The text screen as 2000 cells of two bytes (character, attribute), row after
// row, in page 0 of the video memory. Columns and rows are 1-based.
#pragma once

#include <cstdint>

// Attribute: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
enum Colour : int16_t {
    kBlack = 0,
    kBlue = 1,
    kRed = 4,
    kLightGrey = 7,
    kDarkGrey = 8,
    kLightBlue = 9,
    kLightCyan = 11,
    kLightRed = 12,
    kYellow = 14,
    kWhite = 15
};

// row * 80 + column - 81 on signed 16 bits, with no range test: column 0 or
// 81 reaches the neighbouring row.
int16_t cell_index(int16_t column, int16_t row);
// fg | (bg << 4) on 16 bits; a cell stores only the low 8 bits.
int16_t make_attribute(int16_t fg, int16_t bg);

// Cell access by index; the byte offset 2 * index wraps inside the video
// memory, so no index can reach outside it.
void cell_store(int16_t index, uint8_t ch, uint8_t attribute);
void cell_store_attribute(int16_t index, uint8_t attribute);
uint8_t cell_char(int16_t index);
uint8_t cell_attribute(int16_t index);
