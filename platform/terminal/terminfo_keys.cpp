// The terminfo entry's key strings as entries of the decoder's table.
#include "platform/terminal/terminfo_keys.h"

#include <cstring>

#include "platform/pc_keys.h"
#include "platform/terminal/terminfo.h"

namespace {

struct Capability {
    const char* name;
    KeyOut out;
};

KeyOut pc(PcKey key) { return key_extended(pc_scan(key)); }

}  // namespace

// ka1, ka3, kc1, kc3: the keypad's corners, Home, PgUp, End and PgDn.
void terminfo_key_table(KeyTable* table) {
    // clang-format off
    const Capability capabilities[] = {
        {"kf1", pc(PcKey::kF1)},     {"kf2", pc(PcKey::kF2)},     {"kf3", pc(PcKey::kF3)},
        {"kf4", pc(PcKey::kF4)},     {"kf5", pc(PcKey::kF5)},     {"kf6", pc(PcKey::kF6)},
        {"kf7", pc(PcKey::kF7)},     {"kf8", pc(PcKey::kF8)},     {"kf9", pc(PcKey::kF9)},
        {"kf10", pc(PcKey::kF10)},   {"kf11", pc(PcKey::kF11)},   {"kf12", pc(PcKey::kF12)},
        {"khome", pc(PcKey::kHome)}, {"kcuu1", pc(PcKey::kUp)},   {"kpp", pc(PcKey::kPgUp)},
        {"kcub1", pc(PcKey::kLeft)}, {"kcuf1", pc(PcKey::kRight)}, {"kend", pc(PcKey::kEnd)},
        {"kcud1", pc(PcKey::kDown)}, {"knp", pc(PcKey::kPgDn)},   {"kich1", pc(PcKey::kIns)},
        {"kdch1", pc(PcKey::kDel)},  {"kcbt", key_extended(kPcScanShiftTab)},
        {"ka1", pc(PcKey::kHome)},   {"ka3", pc(PcKey::kPgUp)},   {"kc1", pc(PcKey::kEnd)},
        {"kc3", pc(PcKey::kPgDn)},   {"kent", key_ordinary(kPcEnter)}, {"kbs", key_ordinary(kPcBackspace)},
    };
    // clang-format on
    for (const Capability& c : capabilities) keytable_add(table, terminfo_string(c.name), c.out);
}

bool terminal_in_multiplexer(const char* term, const char* tmux, const char* sty) {
    const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
    if (set(tmux) || set(sty)) return true;
    return term != nullptr && (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0);
}
