// zoqdox-pack [--bin] INPUT OUTPUT: packs a screen source, or a BIN screen
// (a name ending in ".bin"), into a PackedScreen. With --bin, OUTPUT is the
// packed screen decoded again as a 4000-byte BIN, for a text-art viewer.
// A fault is reported as FILE:LINE:COLUMN: error: MESSAGE; no OUTPUT is left.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/pack/bin_reader.h"
#include "tools/pack/decode.h"
#include "tools/pack/packer.h"
#include "tools/pack/source_reader.h"
#include "tools/write_file.h"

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

}  // namespace

int main(int argc, char** argv) {
    const bool as_bin = argc == 4 && std::strcmp(argv[1], "--bin") == 0;
    if (argc != 3 && !as_bin) {
        std::fprintf(stderr, "usage: zoqdox-pack [--bin] INPUT OUTPUT\n");
        return 2;
    }
    const char* input = argv[argc - 2];
    const char* output = argv[argc - 1];
    std::remove(output);  // a stale screen must never satisfy the build
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", input);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    Picture picture;
    PackDiagnostic fault;
    std::vector<uint8_t> packed;
    const bool read = ends_with_bin(input) ? bin_read(text, picture, fault) : source_read(text, picture, fault);
    if (!read || !pack_picture(picture, packed, fault)) {
        report(input, fault);
        return 1;
    }
    if (!tool_write_file(output, as_bin ? pack_decode_to_bin(packed) : packed)) {
        std::fprintf(stderr, "%s: error: cannot write the file\n", output);
        return 1;
    }
    return 0;
}
