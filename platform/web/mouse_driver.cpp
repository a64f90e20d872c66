// The mouse driver of the web backend: always present. The page reports
// the row the pointer is over and the wheel's turns; the shared counters
// count rows as vertical motion and queue the notches.
#include "platform/mouse_counters.h"
#include "platform/platform.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

namespace {

constexpr double kNotchPixels = 100;  // a wheel notch as browsers report it in pixels
constexpr double kNotchLines = 3;

double wheel = 0;  // pixels turned towards the next notch (a trackpad's small deltas add up)

}  // namespace

// A page's delta can be anything a script makes it (1e20, NaN): counted
// clamped, so it costs no more than the notches the queue holds.
int zoqdox_web_wheel(double delta, int mode) {
    const double pixels = mode == 1   ? delta * kNotchPixels / kNotchLines
                          : mode == 2 ? delta * kNotchPixels
                                      : delta;
    return mouse_counters_turn(&wheel, pixels, kNotchPixels);
}

int zoqdox_web_pointer(int row) { return mouse_counters_moved(0, row); }

void zoqdox_web_pointer_left() { mouse_counters_lost(); }

int web_mouse_waiting() { return mouse_counters_waiting(); }

void mdrv_vector(uint16_t* segment, uint16_t* offset) {
    *segment = kMouseDriverSegment;
    *offset = kMouseDriverOffset;
}

uint8_t mdrv_vector_byte() { return kMouseDriverEntry; }

uint16_t mdrv_reset() {
    mouse_counters_discard();
    wheel = 0;
    return 0xFFFF;
}

void mdrv_read_motion(int16_t* horizontal, int16_t* vertical) { mouse_counters_read(horizontal, vertical); }

// A page has no equivalent: kept, so that it reads back as set.
void mdrv_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold) {
    mouse_counters_set_sensitivity(horizontal, vertical, threshold);
}
