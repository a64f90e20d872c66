// Extended keys as the DOS character stream carries them: byte 0, then the
// key's scan code. The headless backend is fed this stream, and the terminal
// backend's key decoder must produce it.
#pragma once

#include <string>

#include "input/keys.h"

// The extended key with this scan code.
inline std::string extended_key(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }
// The extended key whose KeyCode is code (100 + its scan code).
inline std::string key(KeyCode code) { return extended_key(code - 100); }
// keys, times times over.
inline std::string repeat(const std::string& keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += keys;
    return out;
}
