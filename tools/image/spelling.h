// The closest spelling in the code page in use of a character an image
// cannot hold:
// “ as ", — as --, … as ..., © as (C), € as EUR, an em space as a space.
#pragma once

#include <string>

// Fills bytes with bytes of 32 or more of the code page in use (possibly none: the
// character is dropped, as a zero-width space is) and returns 1, or returns
// 0 when no spelling is known. Tried in this order: the code page itself,
// strictly (glibc's table has a few glyphs ours files elsewhere); the short
// list below; the C library's transliteration.
int spelling_find(char32_t code_point, std::string& bytes);
