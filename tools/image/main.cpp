// zoqdox-image INPUT OUTPUT: builds the document image from a UTF-8 manual.
// A fault is reported as FILE:LINE:COLUMN: error: MESSAGE; no OUTPUT is left.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/image/image_builder.h"
#include "tools/write_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zoqdox-image INPUT OUTPUT\n");
        return 2;
    }
    std::remove(argv[2]);  // a stale image must never satisfy the build
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", argv[1]);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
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
