#include "fatal/fatal.h"

#include "platform/platform.h"

void fatal_exit(const char* message) {
    con_clear();
    con_set_cursor_shape(kCursorNormal);
    con_write(message);
    shows_screen(Shows::kFarewell);
    shows_part(Part::kLine, 0, message, 1, 1, 0);
    process_exit(255);
}
