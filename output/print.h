// Printing the whole document on the printer of the first parallel port.
#pragma once

#include <cstdint>

// 1 when the printer can print (status without time-out, I/O error or out of
// paper, then initialised without an I/O error), else 0.
int16_t printer_ready();
// Prints every line with a box saying so, Ctrl-X stops between lines; a
// printer that is not ready gets "  Printer not ready!  " instead.
void print_document();
