// The mouse driver over console mouse events: the motion counters in rows
// and columns, the queue of wheel notches, and the interrupt 33h services
// read from them. Quick edit is off while the reader runs, so the console
// sends every event here instead of selecting text.
#include <deque>

#include "platform/platform.h"
#include "platform/windows/backend.h"

namespace {

constexpr int kNotchDelta = 120;     // one notch of a wheel, as Windows counts it
constexpr size_t kMaxNotches = 256;  // a runaway wheel cannot grow the queue

struct MouseDriver {
    int last_column = -1;  // of the last event; -1 before the first
    int last_row = -1;
    // 16-bit and saturating, as a driver's mickey counters.
    int16_t horizontal = 0;
    int16_t vertical = 0;
    int wheel_rest = 0;       // a fine-grained wheel's part of a notch
    std::deque<int> notches;  // -1 up, +1 down, oldest first
    int16_t sensitivity[3] = {50, 50, 50};
};

MouseDriver driver;

void count(int16_t* counter, int to, int from) {
    const long long sum = static_cast<long long>(*counter) + to - static_cast<long long>(from);
    *counter = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}

void notch(int direction) {
    if (driver.notches.size() < kMaxNotches) driver.notches.push_back(direction);
}

}  // namespace

void mouse_start() { driver = MouseDriver{}; }

void mouse_event(const MOUSE_EVENT_RECORD& event) {
    if ((event.dwEventFlags & MOUSE_HWHEELED) != 0) return;
    if ((event.dwEventFlags & MOUSE_WHEELED) != 0) {
        // The high word is the signed delta: away from the user (up) is positive.
        driver.wheel_rest += static_cast<SHORT>(HIWORD(event.dwButtonState));
        for (; driver.wheel_rest >= kNotchDelta; driver.wheel_rest -= kNotchDelta) notch(-1);
        for (; driver.wheel_rest <= -kNotchDelta; driver.wheel_rest += kNotchDelta) notch(1);
        return;
    }
    const int column = event.dwMousePosition.X;
    const int row = event.dwMousePosition.Y;
    if ((event.dwEventFlags & MOUSE_MOVED) != 0 && driver.last_row >= 0) {
        count(&driver.vertical, row, driver.last_row);
        count(&driver.horizontal, column, driver.last_column);
    }
    driver.last_column = column;
    driver.last_row = row;
}

int mouse_motion_waiting() { return driver.vertical != 0 || !driver.notches.empty() ? 1 : 0; }

void mouse_discard() {
    driver.horizontal = 0;
    driver.vertical = 0;
    driver.wheel_rest = 0;
    driver.notches.clear();
}

// ---- The platform services -------------------------------------------------

// A driver's entry (not CFh, a bare interrupt return) at a driver's segment:
// the console always reports the mouse.
void mdrv_vector(uint16_t* segment, uint16_t* offset) {
    *segment = 0xC800;
    *offset = 0x0010;
}

uint8_t mdrv_vector_byte() { return 0xEB; }

uint16_t mdrv_reset() {
    mouse_discard();
    return 0xFFFF;
}

void mdrv_read_motion(int16_t* horizontal, int16_t* vertical) {
    input_pump();
    *horizontal = 0;
    *vertical = 0;
    if (!driver.notches.empty()) {
        *vertical = static_cast<int16_t>(driver.notches.front());
        driver.notches.pop_front();
        return;
    }
    *horizontal = driver.horizontal;
    *vertical = driver.vertical;
    driver.horizontal = 0;
    driver.vertical = 0;
}

void mdrv_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold) {
    driver.sensitivity[0] = horizontal;
    driver.sensitivity[1] = vertical;
    driver.sensitivity[2] = threshold;
}
