// Console key events as the DOS character stream. Pure: a record in, the
// bytes it stands for out.
//
// An extended key (arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F12) is 0 and
// its PC scan code, chosen by the key's virtual-key code and the modifiers
// held. Esc is 27 by its virtual-key code (a console may give its character
// as 0 or as 1Bh), Enter 13, Backspace 8, Tab 9. A typed character is its
// code page 437 byte; one code page 437 lacks is dropped, as are key
// releases and events of Shift, Ctrl, Alt and the lock keys alone. A
// character typed on the numeric pad with Alt held arrives with the release
// of Alt, and is taken then.
#pragma once

#include <windows.h>

#include <cstdint>

// The bytes of one press of event's key into out; returns how many (0-2).
// The event's repeat count is the caller's.
int key_event_bytes(const KEY_EVENT_RECORD& event, uint8_t out[2]);
