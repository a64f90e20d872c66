// terminfo look-ups, kept in a file of their own: <term.h> defines macros
// named like ordinary words (lines, columns).
#include "bench/pty/terminfo_keys.h"

#include <curses.h>
#include <term.h>

int terminfo_load(const char* term) {
    int error = 0;
    return setupterm(term, -1, &error) == OK ? 1 : 0;
}

std::string terminfo_string(const char* cap) {
    const char* value = tigetstr(cap);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
    return value;
}
