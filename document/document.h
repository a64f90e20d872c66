// The document image and access to its lines by number.
//
// The image is 300 000 bytes, little-endian: a 4-byte offset of the line
// table, a 2-byte signed line count, the lines (each its characters and a
// NUL) from offset 6, the table of 4-byte line offsets measured from the
// image's first byte, and zero fill.
#pragma once

#include <cstdint>

constexpr int kDocumentImageSize = 300000;

// Reads the header of the image in use and sets the counts below.
void init_document();
// The NUL-terminated text of line i, 0 <= i <= last_line(); not range-checked.
const char* line_text(int16_t i);
int16_t line_count();
int16_t last_line();   // line_count() - 1
int16_t page_rows();   // line_count() below 22, else 22

// No header read and the built-in image in use, as at start-up.
void document_module_reset();
