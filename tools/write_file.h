// Writes a tool's output whole or not at all: a temporary file beside it,
// renamed into place only when every byte is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline bool tool_write_file(const char* path, const std::vector<uint8_t>& bytes) {
    const std::string temp = std::string(path) + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty output is a valid result (an empty picture), and fwrite must not see a null buffer.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
