// The viewer's key reader. With a mouse it polls the motion counters before
// the keyboard on every pass, so motion that has built up wins over waiting
// keys; when neither is waiting it waits for the next input rather than
// spinning, so an idle viewer costs no processor time.
#include "mouse/mouse.h"
#include "platform/platform.h"
#include "viewer/viewer.h"

namespace {

// Whether the last key was a typed character: its code may be an extended
// key's too (160, á in code page 437 and а in 866, is F2's).
int16_t last_key_typed = 0;

// A key from the DOS character stream: an extended key arrives as 0, then
// its scan code.
KeyCode read_dos_key() {
    const int c = kbd_read_char();
    last_key_typed = c != 0 ? 1 : 0;
    if (c == 0) return static_cast<KeyCode>(kExtendedKeyBase + kbd_read_char());
    return static_cast<KeyCode>(c);
}

}  // namespace

KeyCode viewer_read_key() {
    if (mouse_present() != 0) {
        for (;;) {
            int16_t direction = kMotionNone;
            mouse_vertical_motion(&direction);
            last_key_typed = 0;
            if (direction == kMotionUp) return kKeyUp;
            if (direction == kMotionDown) return kKeyDown;
            if (kbd_char_waiting() != 0) break;
            kbd_wait_input();
        }
    }
    return read_dos_key();
}

int16_t viewer_key_was_typed() { return last_key_typed; }
