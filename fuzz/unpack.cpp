// The packed screen's one decoder under any bytes, and its encoder after it:
// what the reader's decoder writes on page 0 from any data, packed again by
// the tool, decodes (by the reader, on the same marked screen) to that same
// page. Whatever the data, each row's written cells are a prefix of the row
// (every write starts at a row start and goes on cell by cell), so the
// picture always packs. Data that writes beyond the screen is only run: the
// picture stands for page 0 alone.
#include "art/unpack.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "art/packed_screen.h"
#include "fuzz/check.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/pack/decode.h"
#include "tools/pack/packer.h"

namespace {

constexpr uint8_t kMark = 0x5A;  // an attribute and a character no decoded cell matches by chance

// Page 0 after the reader decodes data on a screen of marks.
std::vector<uint8_t> reader_page(const uint8_t* data, size_t size) {
    headless_reset();
    for (uint16_t at = 0; at < kScreenBytes; ++at) vmem_write(at, kMark);
    unpack_screen(data, 0, static_cast<uint16_t>(size));
    const uint8_t* page = vmem_page0();
    return {page, page + kScreenBytes};
}

// Whether a write goes past the screen's last cell (or round the 16-bit index).
bool writes_beyond(const uint8_t* data, size_t size) {
    bool beyond = false;
    packed_decode(data, size, 0,
                  [&](long cell, uint8_t, uint8_t) { beyond = beyond || cell >= kScreenCells; });
    return beyond;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kPackedMaxLength) return 0;
    const std::vector<uint8_t> first = reader_page(data, size);
    if (writes_beyond(data, size)) return 0;
    const Picture picture = pack_decode_to_picture(std::vector<uint8_t>(data, data + size));
    std::vector<uint8_t> packed;
    PackDiagnostic fault;
    FUZZ_CHECK(pack_picture(picture, packed, fault), "a decoded picture does not pack");
    const std::vector<uint8_t> again = reader_page(packed.data(), packed.size());
    FUZZ_CHECK(again == first, "decoded, packed and decoded again, the screen differs");
    return 0;
}
