// DOS text mode, as the file service writes: LF goes out as CR LF, every
// other byte as it is.
#pragma once

#include <cstddef>

// Writes bytes[0, count) in text mode through put (a callable taking a char,
// true when the byte went out), stopping at the first byte that failed.
// Returns 1 when every byte went out, else 0.
template <typename Put>
int text_mode_write(const char* bytes, size_t count, Put put) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n' && !put('\r')) return 0;
        if (!put(bytes[i])) return 0;
    }
    return 1;
}
