// The search mode (search_mode, in search/search.h) and its two page scans.
// A page is the page_rows lines from its first line on; each line is copied
// into one fixed 82-byte buffer, a-z turned into A-Z there when case is
// ignored, and scanned for the pattern of the last accepted dialog. The
// document is never changed and nothing is allocated.
#pragma once

#include <cstdint>

struct TextWindow;

// 1 when one of the lines first .. first + page_rows - 1 holds the pattern,
// else 0. An empty pattern matches nothing.
int16_t page_has_match(int16_t first);
// Gives every occurrence of the pattern in those lines, found left to right
// without overlap, a red background in content rows 1 .. page_rows, where the
// lines must be on the screen from column 1 of content.
void highlight_matches(TextWindow* content, int16_t first);
