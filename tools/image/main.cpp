// zoqdox-image INPUT OUTPUT: builds the document image from a UTF-8 manual.
// A fault is reported as FILE:LINE:COLUMN: error: MESSAGE; no OUTPUT is left.
#include <cstdio>
#include <string>

#include "tools/image/image_builder.h"
#include "tools/write_file.h"

namespace {

// The whole file, or false when any read fails (a directory, an I/O error).
bool read_whole_file(const char* path, std::string& text) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zoqdox-image INPUT OUTPUT\n");
        return 2;
    }
    std::remove(argv[2]);  // a stale image must never satisfy the build
    std::string text;
    if (!read_whole_file(argv[1], text)) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    if (!image_build(text, image, fault)) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", argv[1], fault.line, fault.column, fault.message.c_str());
        return 1;
    }
    if (!tool_write_file(argv[2], image)) {
        std::fprintf(stderr, "%s: error: cannot write the file\n", argv[2]);
        return 1;
    }
    return 0;
}
