// The whole 64 KiB of video memory, filled with a pattern and read back, so a
// target can tell every byte an operation wrote.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

inline void video_fill_pattern() {
    for (uint32_t at = 0; at < 0x10000; ++at)
        vmem_write(static_cast<uint16_t>(at), static_cast<uint8_t>(at * 7 + 3));
}

inline std::vector<uint8_t> video_snapshot() {
    std::vector<uint8_t> all(0x10000);
    for (uint32_t at = 0; at < 0x10000; ++at) all[at] = vmem_read(static_cast<uint16_t>(at));
    return all;
}
