// zoqdox-pack INPUT OUTPUT (interim): a 4000-byte BIN screen packed cell by
// cell; an empty INPUT gives an empty screen. To be replaced by the real packer.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/write_file.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bin{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint8_t> out;
    int attribute = 0;
    for (size_t i = 0; i + 1 < bin.size() && i < 4000; i += 2) {
        const auto ch = static_cast<uint8_t>(bin[i]);
        const auto at = static_cast<uint8_t>(bin[i + 1]);
        if ((at & 0x0F) != (attribute & 0x0F)) out.push_back(at & 0x0F);
        if ((at & 0x70) != (attribute & 0x70)) out.push_back(static_cast<uint8_t>(0x10 + ((at >> 4) & 7)));
        if ((at & 0x80) != (attribute & 0x80)) out.push_back(0x1B);
        attribute = at;
        if (ch < 0x20) {
            out.insert(out.end(), {0x1A, 0x00, ch});
        } else {
            out.push_back(ch);
        }
    }
    return tool_write_file(argv[2], out) ? 0 : 1;
}
