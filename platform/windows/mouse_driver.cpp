// The mouse driver over console mouse events: their rows and columns and
// wheel notches into the shared counters (platform/mouse_counters.h), and
// the interrupt 33h services read from them. Quick edit is off while the
// reader runs, so the console sends every event here instead of selecting
// text.
#include "platform/mouse_counters.h"
#include "platform/platform.h"
#include "platform/windows/backend.h"

namespace {

constexpr double kNotchDelta = 120;  // one notch of a wheel, as Windows counts it

double wheel_rest = 0;  // a fine-grained wheel's part of a notch

}  // namespace

void mouse_start() {
    mouse_counters_reset();
    wheel_rest = 0;
}

void mouse_event(const MOUSE_EVENT_RECORD& event) {
    if ((event.dwEventFlags & MOUSE_HWHEELED) != 0) return;
    if ((event.dwEventFlags & MOUSE_WHEELED) != 0) {
        // The high word is the signed delta: away from the user (up) is
        // positive, and counted clamped, as any delta is.
        mouse_counters_turn(&wheel_rest, -static_cast<SHORT>(HIWORD(event.dwButtonState)), kNotchDelta);
        return;
    }
    const int column = event.dwMousePosition.X;
    const int row = event.dwMousePosition.Y;
    if ((event.dwEventFlags & MOUSE_MOVED) != 0) {
        mouse_counters_moved(column, row);
    } else {
        mouse_counters_at(column, row);
    }
}

int mouse_motion_waiting() { return mouse_counters_waiting(); }

void mouse_discard() {
    mouse_counters_discard();
    wheel_rest = 0;
}

// ---- The platform services -------------------------------------------------

// The console always reports the mouse: a driver is present.
void mdrv_vector(uint16_t* segment, uint16_t* offset) {
    *segment = kMouseDriverSegment;
    *offset = kMouseDriverOffset;
}

uint8_t mdrv_vector_byte() { return kMouseDriverEntry; }

uint16_t mdrv_reset() {
    mouse_discard();
    return 0xFFFF;
}

void mdrv_read_motion(int16_t* horizontal, int16_t* vertical) {
    input_pump();
    mouse_counters_read(horizontal, vertical);
}

void mdrv_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold) {
    mouse_counters_set_sensitivity(horizontal, vertical, threshold);
}
