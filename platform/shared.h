// The shared part's side that only the backends see: the start values of the
// state every backend shares (video memory, console, mouse counters), the
// resets, and the hooks each backend provides for the console. Backends call
// the resets when they start; tests call them through the headless backend's
// reset.
#pragma once

// Zeroes the video memory and puts the console in the state DOS leaves a
// program in: colour 7 on 0, page 0 blank in that colour, cursor top left.
// Forgets the mouse counters, what the screen meant and the keys read.
void platform_shared_reset();

// Zeroes the whole video segment (video.cpp), for the reset above.
void vmem_reset_all();

// Discards every file of the file service (posix_file.cpp, and the Windows
// backend's) still open, as the end of a process would: no handle and no
// hidden name left behind. The headless backend's reset and the terminal's
// exit call it.
void dosfile_reset_all();

// ---- Hooks every backend provides for the shared console ------------------------
// Sounds the bell (character 7 written to the console).
void backend_bell();
// Rows top..bottom (1-based) of page 0 moved by one row up (dy -1) or down
// (dy +1): a hint the terminal backend may turn into a terminal scroll.
void backend_scrolled(int top, int bottom, int dy);
