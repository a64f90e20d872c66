// The data the reader carries, taken from its payload before the system
// starts (payload.h) and read-only for the whole run: the document image (up
// to the first zero after its last nonzero byte; the rest is zero) and the
// two packed screens, each with its length in bytes, and the code page
// they are written in.
#pragma once

#include <cstddef>

// clang-tidy 14 takes these declarations for definitions that a header
// initialises dynamically; they are filled once, from the payload.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
extern const unsigned char* builtin_document_image;
extern std::size_t builtin_document_image_length;
extern const unsigned char* builtin_menu_screen;
extern std::size_t builtin_menu_screen_length;
extern const unsigned char* builtin_closing_screen;
extern std::size_t builtin_closing_screen_length;
// The code page the manual, the pictures and the identity's screen texts are
// written in: its number in decimal digits.
extern const unsigned char* builtin_code_page;
extern std::size_t builtin_code_page_length;
// NOLINTEND(bugprone-dynamic-static-initializers)
