#include "fatal/fatal.h"

#include "platform/platform.h"

void fatal_exit(const char* message) {
    con_clear();
    con_set_cursor_shape(kCursorNormal);
    con_write(message);
    process_exit(255);
}
