// UTF-8, as the terminal, the browser, the tools and the print service
// speak it.
#pragma once

#include <cstddef>

// UTF-8 of code_point into out; returns the number of bytes (1-4).
int utf8_encode(char32_t code_point, char out[4]);
// Decodes one UTF-8 sequence from text; returns its length, 0 at the end, or
// -1 for a sequence that is not UTF-8 (overlong, surrogate, cut off).
int utf8_decode(const char* text, size_t length, char32_t* code_point);
