// The mouse driver through interrupt 33h: detected once at start-up, its
// sensitivity lowered while the program runs, its motion counters read as
// one step up, one step down or none. mouse_present is the one piece of
// state; without a driver nothing here calls the driver at all, only the
// interrupt vector is read.
#include "mouse/mouse.h"

#include "platform/platform.h"

namespace {
constexpr uint8_t kInterruptReturn = 0xCF;  // IRET: a vector that leads nowhere
int16_t present = 0;
}  // namespace

int16_t mouse_detect() {
    uint16_t segment = 0;
    uint16_t offset = 0;
    mdrv_vector(&segment, &offset);
    if (segment == 0 && offset == 0) return 0;
    if (mdrv_vector_byte() == kInterruptReturn) return 0;
    // Any answer but 0 means a driver; the button count is not wanted.
    return mdrv_reset() != 0 ? 1 : 0;
}

void mouse_set_speed(int16_t speed, int16_t threshold) { mdrv_set_sensitivity(speed, speed, threshold); }

void mouse_vertical_motion(int16_t* direction) {
    int16_t horizontal = 0;
    int16_t vertical = 0;
    mdrv_read_motion(&horizontal, &vertical);
    // Only the sign counts: any motion between two reads is one step.
    *direction = vertical > 0 ? kMotionDown : vertical < 0 ? kMotionUp : kMotionNone;
}

void mouse_autodetect() {
    con_write("Mouse Autodetection - Please wait...");
    if (mouse_detect() == 1) {
        present = 1;
        mouse_set_speed(17, 17);
    }
}

int16_t mouse_present() { return present; }

void mouse_module_reset() { present = 0; }
