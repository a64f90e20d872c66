// The menu screen: its texts with their attributes, the two choice rows
// highlighted or not, and the rows that stay blank; and the farewell line
// left after it. The logo (rows 6-10) is art, not layout.
#pragma once

#include <vector>

#include "tests/support/text_run.h"

// Rows 12, 14, 15 and 20, the same whichever choice is highlighted.
std::vector<TextRun> menu_texts();
// Row 17 + choice (0 "Use our own viewer", 1 "Create ASCII DoX"): the shades
// and the label, as the highlight paints them or, unhighlighted, as the
// picture stores them.
std::vector<TextRun> menu_choice_row(int choice, bool highlighted);
// menu_texts() and both choice rows, choice highlighted.
std::vector<TextRun> menu_screen(int choice);
// Rows that show nothing: 1-5, 11, 13, 16, 19, 21-25.
std::vector<int> menu_blank_rows();
// The farewell line that leaving the menu writes on row, up to column 34;
// the rest of the row is blank in light grey on black.
std::vector<TextRun> farewell_line(int row);
