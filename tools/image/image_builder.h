// Turns a UTF-8 manual into the document image (300 000 bytes unless told).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/image_format.h"

struct ImageDiagnostic {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters
    std::string message;
};

// On success fills image with exactly image_bytes bytes and returns true;
// else returns false with the first fault found and leaves image empty.
bool image_build(const std::string& utf8, std::vector<uint8_t>& image, ImageDiagnostic& fault,
                 size_t image_bytes = kDocumentImageSize);
