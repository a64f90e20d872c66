// The readiness rule of the printer on the first parallel port, read from its
// status byte: bits 0, 3 and 5 (29h: time-out, I/O error, out of paper) on
// the first status mean not ready and the port is left alone; otherwise the
// port is initialised and only bit 3 of the status that follows counts.
#include "output/ready.h"

#include "platform/platform.h"

namespace {

constexpr uint8_t kNotReadyBits = 0x29;
constexpr uint8_t kIoError = 0x08;

}  // namespace

int16_t printer_ready() {
    if ((lpt_status() & kNotReadyBits) != 0) return 0;
    return (lpt_initialise() & kIoError) != 0 ? 0 : 1;
}
