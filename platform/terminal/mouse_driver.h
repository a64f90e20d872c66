// The mouse driver of the terminal backend: present when the terminal's
// terminfo entry describes a mouse. Motion reports add the change of row
// (and column) to the motion counters (16-bit, stopping at their ends, as a
// driver's are); each wheel notch is queued and read
// back as one step of one row, a notch per read. Reports never become keys.
#pragma once

#include <cstdint>

#include "platform/terminal/key_decoder.h"

// Called once at start-up with what terminfo says.
void mouse_driver_start(int present);
// A report the input decoder took from the terminal's bytes.
void mouse_driver_report(const MouseReport& report);
// Forgets the motion and notches not yet read (input dropped while the
// terminal is too small to show the screen).
void mouse_driver_discard();
// 1 while a read of the counters would find vertical motion or a notch.
int mouse_driver_motion_waiting();
// The sensitivity last set, for tests: the terminal has no equivalent.
void mouse_driver_sensitivity(int16_t* horizontal, int16_t* vertical, int16_t* threshold);
