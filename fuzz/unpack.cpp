// The reader's packed-screen decoder under any bytes, against the authoring
// tool's decoder, which was written apart from it: on a screen cleared to
// blanks in light grey, the reader's page 0 must be what the tool decodes.
// The two differ by design only for writes that go round the 32 768 cells
// the reader's 16-bit cell index reaches (the tool drops them, the reader
// wraps inside the video memory), so inputs that reach that far are only
// run, not compared.
#include "art/unpack.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/check.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/pack/decode.h"

namespace {

constexpr long kIndexCells = 32768;

// The furthest cell a write of the data reaches, counted without wrapping.
long furthest_cell(const std::vector<uint8_t>& packed) {
    long row_start = 0, position = 0, furthest = -1;
    for (size_t at = 0; at < packed.size(); ++at) {
        const uint8_t b = packed[at];
        long cells = 0;
        if (b == 0x18) {
            row_start += 80;
            position = row_start;
        } else if (b == 0x19 || b == 0x1A) {
            const size_t arguments = b == 0x19 ? 1 : 2;
            if (at + arguments >= packed.size()) break;  // a cut-off run ends the decoding
            cells = packed[at + 1] + 1;
            at += arguments;
        } else if (b >= 0x20) {
            cells = 1;
        }
        if (cells > 0) {
            position += cells;
            if (position - 1 > furthest) furthest = position - 1;
        }
    }
    return furthest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65535) return 0;
    headless_reset();
    for (uint16_t at = 0; at < kScreenBytes; at += 2) {
        vmem_write(at, ' ');
        vmem_write(static_cast<uint16_t>(at + 1), 0x07);
    }
    unpack_screen(data, 0, static_cast<uint16_t>(size));

    const std::vector<uint8_t> packed(data, data + size);
    if (furthest_cell(packed) >= kIndexCells) return 0;
    const std::vector<uint8_t> expected = pack_decode_to_bin(packed, 0x07);
    FUZZ_CHECK(std::memcmp(vmem_page0(), expected.data(), kScreenBytes) == 0,
               "the reader's decoder and the tool's disagree on page 0");
    return 0;
}
