// zoqdox-pack [--bin] INPUT OUTPUT: packs a screen source, or a BIN screen
// (a name ending in ".bin"), into a PackedScreen. With --bin, OUTPUT is the
// packed screen decoded again as a 4000-byte BIN, for a text-art viewer.
// A fault is reported as FILE:LINE:COLUMN: error: MESSAGE. Nothing is written
// unless the screen is packed; OUTPUT is then replaced whole.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "tools/pack/bin_reader.h"
#include "tools/pack/decode.h"
#include "tools/pack/packer.h"
#include "tools/pack/source_reader.h"
#include "tools/files.h"

namespace {

bool ends_with_bin(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c | 0x20);
    return tail == ".bin";
}

void report(const char* file, const PackDiagnostic& fault) {
    if (fault.line > 0) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", file, fault.line, fault.column, fault.message.c_str());
    } else {
        std::fprintf(stderr, "%s: error: %s\n", file, fault.message.c_str());
    }
}

int pack_tool(int argc, char** argv) {
    const bool as_bin = argc == 4 && std::strcmp(argv[1], "--bin") == 0;
    if ((argc != 3 && !as_bin) || argv[argc - 2][0] == '-' || argv[argc - 1][0] == '-') {
        std::fprintf(stderr, "usage: zoqdox-pack [--bin] INPUT OUTPUT\n");
        return 2;
    }
    const char* input = argv[argc - 2];
    const char* output = argv[argc - 1];
    std::string text;
    std::string why;
    if (!files_read(input, text, why)) {
        files_report(input, "cannot read the file", why);
        return 1;
    }
    if (!files_check_output(input, output, why)) {
        files_report(output, "cannot write the screen here", why);
        return 1;
    }
    Picture picture;
    PackDiagnostic fault;
    std::vector<uint8_t> packed;
    const bool read = ends_with_bin(input) ? bin_read(text, picture, fault) : source_read(text, picture, fault);
    if (!read || !pack_picture(picture, packed, fault)) {
        report(input, fault);
        return 1;
    }
    const std::vector<uint8_t> bytes = as_bin ? pack_decode_to_bin(packed) : packed;
    if (!files_write(output, bytes.data(), bytes.size(), why)) {
        files_report(output, "cannot write the file", why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return pack_tool(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zoqdox-pack: error: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zoqdox-pack: error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "zoqdox-pack: error: an unexpected failure\n");
    }
    return 1;
}
