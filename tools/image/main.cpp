// zoqdox-image INPUT OUTPUT: builds the document image from a UTF-8 manual.
// A fault is reported as FILE:LINE:COLUMN: error: MESSAGE. Nothing is written
// unless the image is built; OUTPUT is then replaced whole.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "tools/files.h"
#include "tools/image/image_builder.h"

namespace {

int image_tool(int argc, char** argv) {
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        std::fprintf(stderr, "usage: zoqdox-image INPUT OUTPUT\n");
        return 2;
    }
    const char* input = argv[1];
    const char* output = argv[2];
    std::string text;
    std::string why;
    if (!files_read(input, text, why)) {
        files_report(input, "cannot read the file", why);
        return 1;
    }
    if (!files_check_output(input, output, why)) {
        files_report(output, "cannot write the image here", why);
        return 1;
    }
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    if (!image_build(text, image, fault)) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", input, fault.line, fault.column, fault.message.c_str());
        return 1;
    }
    if (!files_write(output, image.data(), image.size(), why)) {
        files_report(output, "cannot write the file", why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return image_tool(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zoqdox-image: error: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zoqdox-image: error: %s\n", e.what());
    }
    return 1;
}
