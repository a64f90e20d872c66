// The reading screen: a status bar on screen rows 1-3 (status_window) over
// the document shown page by page in content rows 1-22, screen rows 4-25
// (content_window, yellow on blue).
//
// top_line, the document line in the first content row, is the viewer's one
// piece of state. Every move keeps 0 <= top_line <= last_line - page_rows + 1;
// the moves themselves do not test it: run_viewer's key table guards them.
#pragma once

#include <cstdint>

#include "input/keys.h"

struct TextWindow;

// Shows the document from its first line until Esc; the screen comes back
// as it was on entry (kept meanwhile in the second video page).
void run_viewer();
// The next key: with a mouse, vertical motion first (Up or Down), then a
// waiting key, else it waits for input; an extended key as 100 + scan code.
KeyCode viewer_read_key();
// 1 when the key viewer_read_key last gave was a typed character, 0 when it
// was an extended key or the mouse's motion: the viewer's keys are extended
// keys, and a letter of the code page typed there does nothing.
int16_t viewer_key_was_typed();

// ---- Navigation (viewer/navigation.cpp) --------------------------------------
// The first document line shown in the first content row.
int16_t viewer_top_line();
// Moves the view without drawing; the loop sets the page the search returns.
void viewer_set_top_line(int16_t line);
// 1 when the view can move back (top_line > 0), else 0.
int viewer_can_go_back();
// 1 when the last line shown is before last_line, else 0.
int viewer_can_go_on();
// Tells the platform the lines shown from top_line on, as the page's lines.
void viewer_tell_page();
// Content rows 1..page_rows with lines first.. each padded with blanks to 80.
void draw_page(int16_t first);
// One line on or back: 21 rows moved by the rectangle move, one line written.
// Only for documents longer than one page.
void line_down();
void line_up();
// One page on (at most to the last full page, last_line - 21) or back (at
// most to line 0), then the page redrawn.
void page_down();
void page_up();
// The first page and the last full page.
void viewer_home();
void viewer_end();

// ---- Status bar (viewer/status.cpp) -------------------------------------------
// The status text over the 80 columns of screen row 2, told as the page's
// keys and the name of its figure.
void viewer_write_status();
// The last line shown as a percentage of last_line; 100 for a one-line
// document, whose only line is on screen.
double viewer_percent_read();
// The figure at screen columns 77-79 of row 2, "%3.0f", black on light grey;
// the console's text colour stays 70h afterwards. Told as the page's figure.
void show_percent_read(double percent);

// ---- Windows (viewer/windows.cpp) --------------------------------------------
// Creates content_window (interior rows 4-25, yellow on blue) and
// status_window (interior row 2, black on light grey) from the heap; the
// entry sequence calls it once, and they live for the whole run.
void viewer_create_windows();
// The two windows; nullptr before viewer_create_windows.
TextWindow* content_window();
TextWindow* status_window();
// Forgets the windows, as before the entry sequence.
void viewer_windows_reset();

// ---- Screen copy (viewer/viewer.cpp) -------------------------------------------
// The 4000 bytes of page 0 to the second video page and back.
void save_screen();
void restore_screen();

void viewer_module_reset();
