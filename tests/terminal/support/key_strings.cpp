#include "tests/terminal/support/key_strings.h"

// term.h's capability macros (columns, lines, cursor_visible ...) would
// clash with ordinary names: nothing else is included after it.
#include <curses.h>
#include <term.h>

std::string terminfo_key_string(const std::string& term, const char* capname) {
    TERMINAL* before = cur_term;
    int error = 0;
    if (setupterm(term.c_str(), -1, &error) != OK) {
        set_curterm(before);
        return "";
    }
    TERMINAL* entry = cur_term;
    const char* value = tigetstr(capname);
    const std::string bytes = value != nullptr && value != reinterpret_cast<char*>(-1) ? value : "";
    set_curterm(before);
    del_curterm(entry);
    return bytes;
}
