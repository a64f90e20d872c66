// Code page 437, the character set of the screen, the document and the
// literals, and its Unicode glyphs.
#pragma once

#include <cstddef>
#include <cstdint>

// The Unicode glyph of a code page 437 byte (all 256 have one).
char32_t cp437_to_unicode(uint8_t byte);
// The byte whose glyph is code_point, or -1 when code page 437 lacks it.
int cp437_from_unicode(char32_t code_point);
// UTF-8 of code_point into out; returns the number of bytes (1-4).
int cp437_utf8_encode(char32_t code_point, char out[4]);
// Decodes one UTF-8 sequence from text; returns its length, 0 at the end, or
// -1 for a sequence that is not UTF-8 (overlong, surrogate, cut off).
int cp437_utf8_decode(const char* text, size_t length, char32_t* code_point);
