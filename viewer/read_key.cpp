// The viewer's key reader. With a mouse it polls the motion counters before
// the keyboard on every pass, so motion that has built up wins over waiting
// keys; when neither is waiting it waits for the next input rather than
// spinning, so an idle viewer costs no processor time.
#include "mouse/mouse.h"
#include "platform/platform.h"
#include "viewer/viewer.h"

namespace {

// A key from the DOS character stream: an extended key arrives as 0, then
// its scan code.
KeyCode read_dos_key() {
    const int c = kbd_read_char();
    if (c == 0) return static_cast<KeyCode>(kExtendedKeyBase + kbd_read_char());
    return static_cast<KeyCode>(c);
}

}  // namespace

KeyCode viewer_read_key() {
    if (mouse_present() != 0) {
        for (;;) {
            int16_t direction = kMotionNone;
            mouse_vertical_motion(&direction);
            if (direction == kMotionUp) return kKeyUp;
            if (direction == kMotionDown) return kKeyDown;
            if (kbd_char_waiting() != 0) break;
            kbd_wait_input();
        }
    }
    return read_dos_key();
}
