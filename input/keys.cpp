// Key set membership and the filtered key reader.
#include "input/keys.h"

#include <cstring>

#include "platform/platform.h"

namespace {

int16_t last_key_extended = 0;

}  // namespace

int16_t key_in_set(int8_t key, const char* set) {
    const int n = static_cast<int>(std::strlen(set));
    int i = 0;
    while (i < n) {
        const char c = set[i];
        if (c == '.' && i < n - 2 && set[i + 1] == '.' && i > 0) {
            const auto low = static_cast<int8_t>(set[i - 1]);
            const auto high = static_cast<int8_t>(set[i + 2]);
            if (low < key && key < high) return static_cast<int16_t>(i + 1);
            i += 2;
        } else {
            if (static_cast<int8_t>(c) == key) return static_cast<int16_t>(i + 1);
            i += 1;
        }
    }
    return 0;
}

void key_sets_announce(const char* normal_set, const char* extended_set, int16_t upcase) {
    uint8_t ordinary[kKeyBitsBytes] = {};
    uint8_t extended[kKeyBitsBytes] = {};
    for (int code = 0; code < 256; ++code) {
        const int folded = upcase != 0 ? key_upcase(code) : code;
        if (code != 0 && key_in_set(static_cast<int8_t>(folded), normal_set) != 0)
            ordinary[code / 8] = static_cast<uint8_t>(ordinary[code / 8] | (1 << (code % 8)));
        if (key_in_set(static_cast<int8_t>(code), extended_set) != 0)
            extended[code / 8] = static_cast<uint8_t>(extended[code / 8] | (1 << (code % 8)));
    }
    kbd_reads(ordinary, extended);
}

KeyCode read_key_in_sets(const char* normal_set, const char* extended_set, int16_t upcase) {
    key_sets_announce(normal_set, extended_set, upcase);
    for (;;) {
        int c = kbd_read_char();
        if (c != 0) {
            if (upcase != 0) c = key_upcase(c);
            if (key_in_set(static_cast<int8_t>(c), normal_set) != 0) {
                last_key_extended = 0;
                return static_cast<KeyCode>(c);
            }
        } else {
            const int s = kbd_read_char();
            if (key_in_set(static_cast<int8_t>(s), extended_set) != 0) {
                last_key_extended = 1;
                return static_cast<KeyCode>(kExtendedKeyBase + s);
            }
        }
    }
}

int16_t key_was_extended() { return last_key_extended; }

void keys_module_reset() { last_key_extended = 0; }
