// The terminfo entry's key strings as entries of the decoder's table.
#include "platform/terminal/terminfo_keys.h"

#include <cstring>

#include "platform/terminal/terminfo.h"

namespace {

struct Capability {
    const char* name;
    KeyOut out;
};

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
    for (const Capability& c : capabilities) keytable_add(table, terminfo_string(c.name), c.out);
}

bool terminal_in_multiplexer(const char* term, const char* tmux, const char* sty) {
    const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
    if (set(tmux) || set(sty)) return true;
    return term != nullptr && (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0);
}
