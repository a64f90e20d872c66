// Turns a UTF-8 manual into the 300 000-byte document image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImageDiagnostic {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters
    std::string message;
};

// On success fills image with exactly 300 000 bytes and returns true; else
// returns false with the first fault found and leaves image empty.
bool image_build(const std::string& utf8, std::vector<uint8_t>& image, ImageDiagnostic& fault);
