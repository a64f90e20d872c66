// The reading screen: status bar, paging, line scrolling, "% Read".
#pragma once

#include <cstdint>

#include "input/keys.h"

// Shows the document from its first line until Esc; the screen comes back
// as it was on entry.
void run_viewer();
// The first document line shown in the first content row.
int16_t viewer_top_line();
// Moves the view; the search uses it to stay on a page with a match.
void viewer_set_top_line(int16_t line);

void viewer_module_reset();
