// Printing the whole document on the printer of the first parallel port.
#pragma once

// Prints every line with a box saying so, Ctrl-X stops between lines; a
// printer that is not ready gets "  Printer not ready!  " instead.
void print_document();
