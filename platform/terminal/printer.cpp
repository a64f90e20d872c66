// Interim printer: no print service, so every status reads as a time-out.
// Replaced by the print-service printer.
#include "platform/platform.h"

uint8_t lpt_status() { return 0x01; }

uint8_t lpt_initialise() { return 0x01; }

int lpt_open() { return 0; }

int lpt_write(const char*, size_t) { return 0; }

int lpt_close() { return 0; }
