// The keys the system reads now: two sets of 256 bits and "any key".
#include "platform/keys_read.h"

#include <cstring>

#include "platform/platform.h"

namespace {

struct KeysRead {
    uint8_t ordinary[kKeyBitsBytes] = {};
    uint8_t extended[kKeyBitsBytes] = {};
    bool any = false;
};

KeysRead now;
unsigned changes = 0;

int bit(const uint8_t* bits, int code) {
    if (code < 0 || code > 255) return 0;
    return (bits[code / 8] >> (code % 8)) & 1;
}

}  // namespace

void kbd_reads(const uint8_t* ordinary, const uint8_t* extended) {
    KeysRead next;
    std::memcpy(next.ordinary, ordinary, kKeyBitsBytes);
    std::memcpy(next.extended, extended, kKeyBitsBytes);
    if (!now.any && std::memcmp(&next, &now, sizeof now) == 0) return;
    now = next;
    ++changes;
}

void kbd_reads_any() {
    if (now.any) return;
    now = KeysRead{};
    now.any = true;
    ++changes;
}

int keys_read_ordinary(int code) { return now.any ? 1 : bit(now.ordinary, code); }

int keys_read_extended(int scan) { return now.any ? 1 : bit(now.extended, scan); }

int keys_read_any() { return now.any ? 1 : 0; }

unsigned keys_read_changes() { return changes; }

void keys_read_reset() {
    now = KeysRead{};
    ++changes;
}
