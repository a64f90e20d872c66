// Video memory: one 64 KiB segment, indexed only by 16-bit offsets so that
// every access wraps inside it.
#include <cstring>

#include "platform/platform.h"
#include "platform/shared.h"

namespace {
uint8_t video[65536];
}

uint8_t vmem_read(uint16_t offset) { return video[offset]; }

void vmem_write(uint16_t offset, uint8_t value) { video[offset] = value; }

void vmem_copy(uint16_t dst, uint16_t src, uint16_t count) {
    // Neither range wraps (every copy of the screen's rows): one memmove.
    if (dst + count <= 65536 && src + count <= 65536) {
        std::memmove(video + dst, video + src, count);
        return;
    }
    // Forward or backward by direction so an overlapping copy keeps its source.
    if (static_cast<uint16_t>(dst - src) < count) {
        for (uint16_t i = count; i > 0; --i)
            video[static_cast<uint16_t>(dst + i - 1)] = video[static_cast<uint16_t>(src + i - 1)];
    } else {
        for (uint16_t i = 0; i < count; ++i)
            video[static_cast<uint16_t>(dst + i)] = video[static_cast<uint16_t>(src + i)];
    }
}

const uint8_t* vmem_page0() { return video + kVideoPage0; }

void vmem_reset_all() { std::memset(video, 0, sizeof video); }
