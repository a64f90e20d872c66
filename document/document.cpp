// The header is trusted: the program carries its own image and never builds one.
#include "document/document.h"

#include <cstddef>

#include "builtin_data.h"
#include "document/image_source.h"

namespace {

struct Document {
    const uint8_t* base = nullptr;
    const uint8_t* table = nullptr;
    int16_t count = 0;
    int16_t last = -1;
    int16_t rows = 0;
};

const uint8_t* image_in_use = nullptr;
Document document;

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void document_use_image(const uint8_t* image) { image_in_use = image; }

void document_module_reset() {
    image_in_use = nullptr;
    document = Document{};
}

void init_document() {
    document.base = image_in_use != nullptr ? image_in_use : builtin_document_image;
    document.table = document.base + read_u32(document.base + kImageTableOffsetField);
    const uint8_t* count = document.base + kImageLineCountField;
    document.count = static_cast<int16_t>(count[0] | count[1] << 8);
    document.last = static_cast<int16_t>(document.count - 1);
    document.rows = document.count < 22 ? document.count : static_cast<int16_t>(22);
}

const char* line_text(int16_t i) {
    const uint8_t* entry = document.table + static_cast<ptrdiff_t>(kImageEntrySize) * i;
    return reinterpret_cast<const char*>(document.base + read_u32(entry));
}

int16_t line_count() { return document.count; }

int16_t last_line() { return document.last; }

int16_t page_rows() { return document.rows; }
