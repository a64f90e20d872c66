// Start values of the state shared by both backends (video memory, console).
// Backends call these when they start; tests call them through the headless
// backend's reset.
#pragma once

// Zeroes the video memory and puts the console in the state DOS leaves a
// program in: colour 7 on 0, page 0 blank in that colour, cursor top left.
void platform_shared_reset();

// Discards every file still open, as the end of a process would: no handle
// and no hidden name left behind.
void dosfile_reset_all();
