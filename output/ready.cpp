// The readiness rule of the printer on the first parallel port, read from its
// status byte: time-out, I/O error or out of paper on the first status mean
// not ready and the port is left alone; otherwise the port is initialised
// and only the I/O error bit of the status that follows counts.
#include "output/ready.h"

#include "platform/platform.h"

namespace {

constexpr uint8_t kNotReadyBits = kLptTimeOut | kLptIoError | kLptOutOfPaper;

}  // namespace

int16_t printer_ready() {
    if ((lpt_status() & kNotReadyBits) != 0) return 0;
    return (lpt_initialise() & kLptIoError) != 0 ? 0 : 1;
}
