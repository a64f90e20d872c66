// The keyboard of the web backend: the DOS character stream that the page's
// key handler builds from the browser's key events. Waits suspend the system
// (Asyncify), so an idle reader costs the page nothing.
#include "platform/platform.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

int kbd_read_char() {
    while (zoqdox_js_key_waiting() == 0) {
        web_present();
        zoqdox_js_wait_input();
    }
    return zoqdox_js_next_key();
}

// The printing loop asks between lines: a key can only arrive when the
// browser's event loop has had a turn, so the answer is given after one.
int kbd_char_waiting() {
    if (zoqdox_js_key_waiting() == 1) return 1;
    web_present();
    zoqdox_js_yield();
    return zoqdox_js_key_waiting();
}

void kbd_wait_input() {
    while (zoqdox_js_key_waiting() == 0 && zoqdox_js_motion_waiting() == 0) {
        web_present();
        zoqdox_js_wait_input();
    }
}

// The page turns key events into the stream and nothing else: the browser
// gives a paste as a paste event, which the page does not take, so no paste
// can arrive as keys and the hint needs no action here.
void kbd_want_text(int) {}
