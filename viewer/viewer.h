// The reading screen: status bar, paging, line scrolling, "% Read".
#pragma once

#include "input/keys.h"

// Shows the document from its first line until Esc; the screen comes back
// as it was on entry.
void run_viewer();
