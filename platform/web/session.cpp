// The web session: frames, the pause, the heap, the bell and the end of the
// run. A frame is shown whenever the system waits (for a key, for the next
// turn of the event loop, in a pause), as the terminal shows one.
#include <emscripten.h>

#include <cstdlib>

#include "platform/final_rows.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

void web_present() {
    web_present_meaning();
    zoqdox_js_present(vmem_page0(), con_cursor_column(), con_cursor_row(),
                      con_cursor_shape() == kCursorNormal ? 1 : 0);
}

// ---- The platform services -------------------------------------------------

// A real timed wait: the system is suspended and the page goes on; keys
// pressed meanwhile stay queued, as the keyboard buffer kept them.
void pause_ms(int milliseconds) {
    web_present();
    emscripten_sleep(static_cast<unsigned>(milliseconds > 0 ? milliseconds : 0));
}

// malloc answers nullptr when memory cannot grow (linked without aborting).
void* heap_alloc(size_t size) { return std::malloc(size); }

void heap_free(void* block) { std::free(block); }

// The final screen's rows go to the page, which shows them and a way to
// start again; the module is then never resumed.
void process_exit(int status) {
    web_present();
    const uint8_t* page = vmem_page0();
    uint8_t lengths[kScreenRows] = {};
    const int rows = final_rows_last(page);
    for (int r = 1; r <= rows; ++r) lengths[r - 1] = static_cast<uint8_t>(final_rows_length(page, r));
    zoqdox_js_leave(page, lengths, rows, status & 0xFF);
    for (;;) zoqdox_js_halt();
}

void backend_bell() { zoqdox_js_bell(); }

// Only changed cells are drawn: a moved row is simply a row of changed cells.
void backend_scrolled(int, int, int) {}
