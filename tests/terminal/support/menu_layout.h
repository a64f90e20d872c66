// The menu screen as the reader shows it: its texts with their colours, the
// highlight of either choice, and the rows that stay blank.
#pragma once

#include <vector>

#include "tests/terminal/support/pty_session.h"

// Rows 12, 14, 15 and 20, the same whichever choice is highlighted.
std::vector<ScreenRun> menu_texts();
// Rows 17 and 18 with choice 0 ("Use our own viewer") or 1 highlighted.
std::vector<ScreenRun> menu_choice_rows(int choice);
// menu_texts() and menu_choice_rows(choice).
std::vector<ScreenRun> menu_screen(int choice);
// Rows that show nothing: 1-5, 11, 13, 16, 19, 21-25.
std::vector<int> menu_blank_rows();
