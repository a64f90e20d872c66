// The page's side of the web backend: functions of js/library.js that the
// C++ half calls. The page keeps what the browser delivers (keys, wheel
// notches, pointer rows) until the system asks, and draws page 0 when it is
// shown a frame. Nothing here is seen by the system, which knows only
// platform/platform.h.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Brings the canvas and the page's text up to date with the 4000 bytes of
// page 0: only cells that changed are drawn. cursor_visible 0 hides the
// cursor; column and row are 1-based.
void zoqdox_js_present(const uint8_t* page, int cursor_column, int cursor_row, int cursor_visible);

// The DOS character stream the page's key handler has built.
int zoqdox_js_key_waiting();
int zoqdox_js_next_key();

// The mouse: 1 while a wheel notch or vertical motion is waiting; the read
// returns the vertical counter (one notch at a time, -1 or +1, before any
// motion) and clears what it returned. Reset forgets both.
int zoqdox_js_motion_waiting();
int zoqdox_js_read_motion();
void zoqdox_js_mouse_reset();

// Suspends the system (Asyncify) until a key or mouse motion arrives.
void zoqdox_js_wait_input();
// Suspends the system for one turn of the browser's event loop.
void zoqdox_js_yield();
// Suspends the system for good: it has ended.
void zoqdox_js_halt();

void zoqdox_js_bell();

// A finished print job: shown as a printable page through the print dialog.
void zoqdox_js_print(const char* bytes, size_t count);
// 1 when the page can offer a file for download.
int zoqdox_js_can_download();
// Offers bytes as a download named name. Returns 1 when it was offered.
int zoqdox_js_download(const char* name, const char* bytes, size_t count);

// The run has ended with status: the page shows the final screen's rows
// and a way to start again.
void zoqdox_js_leave(const uint8_t* page, int status);
}
