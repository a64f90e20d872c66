// The mouse driver over the terminal's mouse reports: the motion counters,
// the queue of wheel notches, and the interrupt 33h services read from them.
#include "platform/terminal/mouse_driver.h"

#include <deque>

#include "platform/platform.h"
#include "platform/terminal/backend.h"

namespace {

constexpr int kMotionBit = 32;
constexpr int kWheelBit = 64;
constexpr int kModifierBits = 4 | 8 | 16;
constexpr size_t kMaxNotches = 256;  // a runaway wheel cannot grow the queue

struct MouseDriver {
    int present = 0;
    int last_column = -1;  // position of the last report; -1 before the first
    int last_row = -1;
    // 16-bit and saturating, as a driver's mickey counters: no stream of
    // reports, however long, can take them past their ends.
    int16_t horizontal = 0;
    int16_t vertical = 0;
    std::deque<int> notches;  // -1 up, +1 down, oldest first
    int16_t sensitivity[3] = {50, 50, 50};
};

MouseDriver driver;

// Reckoned in 64 bits, so that no two positions can overflow the sum.
void count(int16_t* counter, int to, int from) {
    const long long sum = static_cast<long long>(*counter) + to - static_cast<long long>(from);
    *counter = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}

}  // namespace

void mouse_driver_start(int present) {
    driver = MouseDriver{};
    driver.present = present;
}

void mouse_driver_report(const MouseReport& report) {
    const int button = report.button & ~kModifierBits;
    if ((button & kWheelBit) != 0) {
        // Buttons 4 and 5 are the vertical wheel; 6 and 7 the sideways one.
        if (!report.release && (button & 2) == 0 && driver.notches.size() < kMaxNotches)
            driver.notches.push_back((button & 1) != 0 ? 1 : -1);
    } else if ((button & kMotionBit) != 0 && driver.last_row >= 0) {
        count(&driver.vertical, report.row, driver.last_row);
        count(&driver.horizontal, report.column, driver.last_column);
    }
    driver.last_column = report.column;
    driver.last_row = report.row;
}

void mouse_driver_discard() {
    driver.horizontal = 0;
    driver.vertical = 0;
    driver.notches.clear();
}

int mouse_driver_motion_waiting() { return driver.vertical != 0 || !driver.notches.empty() ? 1 : 0; }

void mouse_driver_sensitivity(int16_t* horizontal, int16_t* vertical, int16_t* threshold) {
    *horizontal = driver.sensitivity[0];
    *vertical = driver.sensitivity[1];
    *threshold = driver.sensitivity[2];
}

// ---- The platform services -------------------------------------------------

void mdrv_vector(uint16_t* segment, uint16_t* offset) {
    *segment = driver.present != 0 ? 0xC800 : 0;
    *offset = driver.present != 0 ? 0x0010 : 0;
}

// Not CFh (a bare interrupt return): a driver's entry.
uint8_t mdrv_vector_byte() { return driver.present != 0 ? 0xEB : 0xCF; }

uint16_t mdrv_reset() {
    if (driver.present == 0) return 0;
    mouse_driver_discard();
    return 0xFFFF;
}

void mdrv_read_motion(int16_t* horizontal, int16_t* vertical) {
    input_look();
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
