// The search mode and its two page scans.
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
// Runs the dialog, then searches from the page on the screen, whose first
// line is top_line, to the end: pages with matches are shown in content, the
// search's status text in status. Returns the new top line: top_line itself,
// or the page where the user pressed Esc. The caller redraws its status text
// and the page.
int16_t search_mode(TextWindow* content, TextWindow* status, int16_t top_line);
