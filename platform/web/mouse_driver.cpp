// The mouse driver of the web backend: always present. The page counts the
// pointer's vertical motion over the canvas in whole rows and queues the
// wheel's notches; a read returns one notch at a time, before any motion.
#include "platform/platform.h"
#include "platform/web/bridge.h"

namespace {

int16_t sensitivity[3] = {50, 50, 50};

}  // namespace

// A driver's entry (not CFh, a bare interrupt return) at a driver's segment.
void mdrv_vector(uint16_t* segment, uint16_t* offset) {
    *segment = 0xC800;
    *offset = 0x0010;
}

uint8_t mdrv_vector_byte() { return 0xEB; }

uint16_t mdrv_reset() {
    zoqdox_js_mouse_reset();
    sensitivity[0] = sensitivity[1] = sensitivity[2] = 50;
    return 0xFFFF;
}

void mdrv_read_motion(int16_t* horizontal, int16_t* vertical) {
    *horizontal = 0;
    *vertical = static_cast<int16_t>(zoqdox_js_read_motion());
}

// A page has no equivalent: kept, so that it reads back as set.
void mdrv_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold) {
    sensitivity[0] = horizontal;
    sensitivity[1] = vertical;
    sensitivity[2] = threshold;
}
