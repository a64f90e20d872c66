// Start values of the state every backend shares (video memory, console,
// mouse counters) and the resets the backends call.
// Backends call these when they start; tests call them through the headless
// backend's reset.
#pragma once

// Zeroes the video memory and puts the console in the state DOS leaves a
// program in: colour 7 on 0, page 0 blank in that colour, cursor top left.
// Forgets the mouse counters.
void platform_shared_reset();

// Zeroes the whole video segment (video.cpp), for the reset above.
void vmem_reset_all();

// Discards every file of the POSIX file service (posix_file.cpp) still open,
// as the end of a process would: no handle and no hidden name left behind.
// The headless backend's reset and the terminal's exit call it.
void dosfile_reset_all();
