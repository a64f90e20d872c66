// The program's spine: the entry sequence and the two windows of the viewer
// that it creates and that live for the whole run.
#pragma once

struct TextWindow;

// The entry sequence: hide the cursor, detect the mouse, create the viewer's
// windows, read the document header, run the menu and the closing sequence.
// Returns the exit status, 0.
int zoqdox_main();

// The viewer's text area (interior rows 4-25, yellow on blue) and status bar
// (interior row 2, black on light grey); nullptr before the entry sequence.
TextWindow* content_window();
TextWindow* status_window();

void entry_module_reset();
