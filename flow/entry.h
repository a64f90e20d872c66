// The program's spine: the entry sequence.
#pragma once

// The entry sequence: hide the cursor, detect the mouse, create the viewer's
// windows, read the document header, run the menu and the closing sequence.
// Returns the exit status, 0.
int zoqdox_main();
