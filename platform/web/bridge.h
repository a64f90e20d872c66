// The two sides of the web backend. The page (js/) captures the browser's
// events and draws; everything the PC does with them is on the C++ side.
// Nothing here is seen by the system, which knows only platform/platform.h.
#pragma once

#include <emscripten.h>

#include <cstddef>
#include <cstdint>

// ---- What the page calls (exported) ------------------------------------------
// The page's key handler writes the event's key name (UTF-8) at the start of
// the key text and its code at kWebKeyName, each NUL-terminated, then passes
// the modifiers held: the PC's Shift, Ctrl and Alt bits (platform/pc_keys.h)
// and kWebMeta.
constexpr int kWebKeyName = 64;
constexpr int kWebKeyText = 128;
constexpr int kWebMeta = 8;

extern "C" {

EMSCRIPTEN_KEEPALIVE char* zoqdox_web_key_text();
// The event into the keyboard buffer. Returns the bytes it gave (1 or 2),
// 0 for a key that is the reader's but gives nothing (the browser must not
// act on it either), or -1 for a key the browser keeps.
EMSCRIPTEN_KEEPALIVE int zoqdox_web_key(int modifiers);
// The bytes the last event gave, for the browser tests.
EMSCRIPTEN_KEEPALIVE const uint8_t* zoqdox_web_key_given();
// The wheel turned by delta in the browser's delta mode (0 pixels, 1 lines,
// 2 pages). Returns 1 when that completed a notch.
EMSCRIPTEN_KEEPALIVE int zoqdox_web_wheel(double delta, int mode);
// The pointer is over the screen's row (0-based). Returns 1 when that moved
// it by a row since its last report.
EMSCRIPTEN_KEEPALIVE int zoqdox_web_pointer(int row);
// The pointer left the screen.
EMSCRIPTEN_KEEPALIVE void zoqdox_web_pointer_left();

// ---- What the page does (js/library.js) --------------------------------------

// The code page of the carried manual and pictures: the page draws its
// glyphs. Called once, before the first frame.
void zoqdox_js_code_page(int number);

// Brings the canvas and the page's text up to date with the 4000 bytes of
// page 0: only cells that changed are drawn. cursor_visible 0 hides the
// cursor; column and row are 1-based.
void zoqdox_js_present(const uint8_t* page, int cursor_column, int cursor_row, int cursor_visible);

// Suspends the system (Asyncify) until a key or mouse motion arrives.
void zoqdox_js_wait_input();
// Suspends the system for one turn of the browser's event loop.
void zoqdox_js_yield();
// Suspends the system for good: it has ended.
void zoqdox_js_halt();

// The line editor's hint (kbd_want_text): 1 while it takes typed text, so
// that a touch screen's soft keyboard can be opened for it.
void zoqdox_js_want_text(int on);

void zoqdox_js_bell();

// What the screen means and which keys the system reads (JSON, UTF-8), when
// either has changed; sent before the frame it belongs to.
void zoqdox_js_meaning(const char* json);

// A finished print job: its pages (UTF-8, each ended by a form feed) shown
// as a printable page through the print dialog.
void zoqdox_js_print(const char* pages, size_t count);
// 1 when the page can offer a file for download.
int zoqdox_js_can_download();
// Offers bytes as a download named name. Returns 1 when it was offered.
int zoqdox_js_download(const char* name, const char* bytes, size_t count);

// The payload the loader took from the .wasm's custom section: its size
// (0 when there is none), then its bytes copied to bytes, after which the
// page lets go of them.
int zoqdox_js_payload_size();
void zoqdox_js_payload_copy(uint8_t* bytes);
// The payload cannot be taken: the page shows the one line instead of the
// reader.
void zoqdox_js_refuse(const char* line);

// The run has ended with status: the page shows rows 1..rows of the final
// page, row r (1-based) up to lengths[r - 1] cells, and a way to start again.
void zoqdox_js_leave(const uint8_t* page, const uint8_t* lengths, int rows, int status);
}
