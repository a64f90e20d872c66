// The document image and access to its lines by number. The image's format
// is in document/image_format.h.
#pragma once

#include <cstdint>

#include "document/image_format.h"

// Reads the header of the image in use and sets the counts below.
void init_document();
// The NUL-terminated text of line i, 0 <= i <= last_line(); not range-checked.
const char* line_text(int16_t i);
int16_t line_count();
int16_t last_line();  // line_count() - 1
int16_t page_rows();  // line_count() below 22, else 22

// No header read and the built-in image in use, as at start-up.
void document_module_reset();
