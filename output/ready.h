// The printer's readiness, read from the status byte of the first parallel
// port.
#pragma once

#include <cstdint>

// 1 when the printer can print (status without time-out, I/O error or out of
// paper, then initialised without an I/O error), else 0.
int16_t printer_ready();
