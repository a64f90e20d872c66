// The search: the dialog that asks for the text and the case option, and the
// page-by-page search mode that F1 starts in the viewer.
#pragma once

#include <cstdint>

struct TextWindow;

// Empties the search text and sets the search to ignore case; the viewer
// calls it on every entry.
void search_forget();
// Runs the dialog, then searches from the page on the screen, whose first
// line is top_line, to the end: pages with matches are shown in content, the
// search's status text in status. Returns the new top line: top_line itself,
// or the page where the user pressed Esc. The caller redraws its status text
// and the page.
int16_t search_mode(TextWindow* content, TextWindow* status, int16_t top_line);

void search_module_reset();
