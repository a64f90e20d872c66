// Reads the terminfo entry: its key strings into the decoder's table, its
// mouse, and whether it can address the cursor at all; takes the delays out
// of strings written without tputs.
#include "platform/terminal/terminfo_keys.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace {

struct Capability {
    const char* name;
    KeyOut out;
};

const char* string_capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the delay "$<" digits ["." digits] ["*"] ["/"] ">" that
// starts at text, or 0 when none does.
size_t delay_length(const char* text) {
    if (text[0] != '$' || text[1] != '<') return 0;
    size_t i = 2;
    const size_t digits = i;
    while (is_digit(text[i])) ++i;
    if (text[i] == '.')
        for (++i; is_digit(text[i]);) ++i;
    if (i == digits) return 0;
    if (text[i] == '*') ++i;
    if (text[i] == '/') ++i;
    if (text[i] == '*') ++i;
    return text[i] == '>' ? i + 1 : 0;
}

}  // namespace

void terminfo_key_table(KeyTable* table) {
    const Capability capabilities[] = {
        {"kf1", key_extended(59)},   {"kf2", key_extended(60)},   {"kf3", key_extended(61)},
        {"kf4", key_extended(62)},   {"kf5", key_extended(63)},   {"kf6", key_extended(64)},
        {"kf7", key_extended(65)},   {"kf8", key_extended(66)},   {"kf9", key_extended(67)},
        {"kf10", key_extended(68)},  {"kf11", key_extended(133)}, {"kf12", key_extended(134)},
        {"khome", key_extended(71)}, {"kcuu1", key_extended(72)}, {"kpp", key_extended(73)},
        {"kcub1", key_extended(75)}, {"kcuf1", key_extended(77)}, {"kend", key_extended(79)},
        {"kcud1", key_extended(80)}, {"knp", key_extended(81)},   {"kich1", key_extended(82)},
        {"kdch1", key_extended(83)}, {"kcbt", key_extended(15)},  {"ka1", key_extended(71)},
        {"ka3", key_extended(73)},   {"kc1", key_extended(79)},   {"kc3", key_extended(81)},
        {"kent", key_ordinary(13)},  {"kbs", key_ordinary(8)},
    };
    for (const Capability& c : capabilities) keytable_add(table, string_capability(c.name), c.out);
}

const char* terminfo_refusal() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return "the terminal type (TERM) is not known to terminfo";
    return string_capability("cup") != nullptr ? nullptr : "this terminal type cannot place its cursor";
}

std::string terminfo_without_delays(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    while (*text != '\0') {
        const size_t delay = delay_length(text);
        if (delay > 0) {
            text += delay;
        } else {
            out += *text++;
        }
    }
    return out;
}

int terminfo_has_mouse() { return string_capability("kmous") != nullptr ? 1 : 0; }

int terminfo_use_entry(const char* term_name) {
    int error = 0;
    if (cur_term != nullptr) del_curterm(cur_term);
    return setupterm(term_name, STDERR_FILENO, &error) == OK ? 1 : 0;
}
