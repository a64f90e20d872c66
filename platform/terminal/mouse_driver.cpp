// The mouse driver over the terminal's mouse reports: each report's motion
// or wheel notch into the shared counters, and the interrupt 33h services
// read from them.
#include "platform/terminal/mouse_driver.h"

#include "platform/mouse_counters.h"
#include "platform/platform.h"
#include "platform/terminal/backend.h"

namespace {

constexpr int kMotionBit = 32;
constexpr int kWheelBit = 64;
constexpr int kModifierBits = 4 | 8 | 16;
// urxvt's motion before any button was pressed: no button (-1) plus 32,
// which leaves the motion bit clear.
constexpr int kMotionBeforeAnyButton = 31;

int present = 0;

}  // namespace

void mouse_driver_start(int is_present) {
    mouse_counters_reset();
    present = is_present;
}

void mouse_driver_report(const MouseReport& report) {
    const int button = report.button & ~kModifierBits;
    if ((button & kMotionBit) != 0 || report.button == kMotionBeforeAnyButton) {
        // Motion, whatever button it names: xterm names none (3), urxvt the
        // last one pressed, the wheel too (64 + 32 after a notch up), so the
        // wheel bit of a motion report is never a notch.
        mouse_counters_moved(report.column, report.row);
    } else if ((button & kWheelBit) != 0) {
        // Buttons 4 and 5 are the vertical wheel; 6 and 7 the sideways one.
        if (!report.release && (button & 2) == 0) mouse_counters_notch((button & 1) != 0 ? 1 : -1);
        mouse_counters_at(report.column, report.row);
    } else {
        mouse_counters_at(report.column, report.row);
    }
}

void mouse_driver_discard() { mouse_counters_discard(); }

int mouse_driver_motion_waiting() { return mouse_counters_waiting(); }

void mouse_driver_sensitivity(int16_t* horizontal, int16_t* vertical, int16_t* threshold) {
    mouse_counters_sensitivity(horizontal, vertical, threshold);
}

// ---- The platform services -------------------------------------------------

void mdrv_vector(uint16_t* segment, uint16_t* offset) {
    *segment = present != 0 ? kMouseDriverSegment : 0;
    *offset = present != 0 ? kMouseDriverOffset : 0;
}

uint8_t mdrv_vector_byte() { return present != 0 ? kMouseDriverEntry : kBareInterruptReturn; }

uint16_t mdrv_reset() {
    if (present == 0) return 0;
    mouse_counters_discard();
    return 0xFFFF;
}

void mdrv_read_motion(int16_t* horizontal, int16_t* vertical) {
    input_look();
    mouse_counters_read(horizontal, vertical);
}

void mdrv_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold) {
    mouse_counters_set_sensitivity(horizontal, vertical, threshold);
}
