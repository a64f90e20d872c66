// The mouse driver's state, for the backends that have a pointer: the
// motion counters (mickeys, 16-bit and saturating, as a driver's are), the
// queue of wheel notches, and the driver's entry. A read returns one notch
// at a time, before any motion; motion is read and cleared as a whole.
#pragma once

#include <cstdint>

// Where the interrupt 33h vector of a present driver points, and the first
// byte there: a driver's entry, not CFh (a bare interrupt return).
constexpr uint16_t kMouseDriverSegment = 0xC800;
constexpr uint16_t kMouseDriverOffset = 0x0010;
constexpr uint8_t kMouseDriverEntry = 0xEB;
constexpr uint8_t kBareInterruptReturn = 0xCF;

// Forgets everything: no position yet, nothing counted, the sensitivity as a
// driver starts.
void mouse_counters_reset();
// The pointer is at (column, row): the change from the last position, if
// there is one, is added to the counters. Returns 1 when there was a change.
int mouse_counters_moved(int column, int row);
// The pointer is at (column, row) without moving there (a button report).
void mouse_counters_at(int column, int row);
// The pointer left: its next position starts afresh.
void mouse_counters_lost();
// One wheel notch: -1 up, +1 down.
void mouse_counters_notch(int step);
// A turn of the wheel by delta (positive down) in a backend's own units, a
// notch being notch of them: the whole notches are queued and the part of
// one kept in *rest for the next turn. The delta is clamped first to what
// the queue can hold (a NaN or an infinity is no turn), so no delta however
// large costs more than that. Returns 1 when the turn made a notch (queued
// unless the queue is full).
int mouse_counters_turn(double* rest, double delta, double notch);
// Forgets the motion and the notches not yet read.
void mouse_counters_discard();
// 1 while a read would find vertical motion or a notch.
int mouse_counters_waiting();
// The oldest notch as vertical motion of one, else the counters (cleared).
void mouse_counters_read(int16_t* horizontal, int16_t* vertical);
void mouse_counters_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold);
void mouse_counters_sensitivity(int16_t* horizontal, int16_t* vertical, int16_t* threshold);
