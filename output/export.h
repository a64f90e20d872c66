// The plain-text export of the document as ASCII.DOX (the build's export
// name).
#pragma once

// Writes ASCII.DOX in the current directory with a progress box over the
// menu; the menu screen is intact when it returns.
void export_ascii();
// Writes the same bytes, without the box, to a handle from dosfile_create or
// dosfile_stdout, and closes it. Returns 1 when every line was written and
// the file is complete and in place; 0 when file is -1 or anything failed
// (an earlier file of that name then stays as it was).
int export_to_handle(int file);
