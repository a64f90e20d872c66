// The program's spine: the entry sequence.
#pragma once

// The entry sequence: hide the cursor, detect the mouse, create the viewer's
// windows, read the document header, run the menu and the closing sequence.
// Returns the exit status, 0.
int zoqdox_main();
// The command line's export, without the screen: reads the document header
// and writes the document to file (a handle from dosfile_create or
// dosfile_stdout), closing it. Returns 1 when the file is complete and in
// place, 0 when file is -1 or anything failed.
int zoqdox_export(int file);
// Chooses the code page the carried manual and pictures are written in
// (the number carried with them) as the one every face draws. A backend
// calls it first, before it draws or reads a key. Returns 1, or 0 when the
// carried number is not a code page this reader has.
int zoqdox_use_code_page();
