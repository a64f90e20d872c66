// The header is trusted: the program carries its own image and never builds one.
//
// The image is held only up to its zero fill: the stored bytes end with the
// first zero after the last nonzero byte, and every read past them is a read
// of the fill. So a line that starts in the stored bytes ends in them, and a
// table entry or a line offset beyond them gives what the full image gives:
// zero bytes, an empty line.
#include "document/document.h"

#include <cstddef>

#include "document/image_source.h"
#include "platform/platform.h"

namespace {

struct Document {
    const uint8_t* base = nullptr;
    size_t stored = 0;  // bytes held from base on; the rest of the image is zero
    size_t table = 0;
    int16_t count = 0;
    int16_t last = -1;
    int16_t rows = 0;
};

// An empty line standing for one that starts in the zero fill.
constexpr char kInTheFill[] = "";

const uint8_t* image_in_use = nullptr;
size_t image_in_use_stored = 0;
Document document;

uint8_t image_byte(size_t at) { return at < document.stored ? document.base[at] : 0; }

uint32_t read_u32(size_t at) {
    return static_cast<uint32_t>(image_byte(at)) | static_cast<uint32_t>(image_byte(at + 1)) << 8 |
           static_cast<uint32_t>(image_byte(at + 2)) << 16 | static_cast<uint32_t>(image_byte(at + 3)) << 24;
}

}  // namespace

void document_use_image(const uint8_t* image, size_t stored) {
    image_in_use = image;
    image_in_use_stored = stored;
}

void document_module_reset() {
    image_in_use = nullptr;
    image_in_use_stored = 0;
    document = Document{};
}

void init_document() {
    const bool built_in = image_in_use == nullptr;
    document.base = built_in ? builtin_document_image : image_in_use;
    document.stored = built_in ? builtin_document_image_length : image_in_use_stored;
    document.table = read_u32(kImageTableOffsetField);
    document.count =
        static_cast<int16_t>(image_byte(kImageLineCountField) | image_byte(kImageLineCountField + 1) << 8);
    document.last = static_cast<int16_t>(document.count - 1);
    document.rows = document.count < 22 ? document.count : static_cast<int16_t>(22);
}

const char* line_text(int16_t i) {
    const uint32_t at = read_u32(document.table + kImageEntrySize * static_cast<size_t>(i));
    return at < document.stored ? reinterpret_cast<const char*>(document.base + at) : kInTheFill;
}

int16_t line_count() { return document.count; }

int16_t last_line() { return document.last; }

int16_t page_rows() { return document.rows; }
