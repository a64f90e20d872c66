// Every picture format zoqdox-pack reads, under any bytes, and what it
// accepts packed and decoded again, as a BIN and into the reader's screen.
// Input: a byte choosing the name the file is read under (its index in
// kReaders, modulo their number) and the options (the rest of the byte), then
// the file's bytes.
//
// Properties: a reader that refuses says why; a picture a reader accepts
// always packs (its rows are prefixes, so the packer has no reason to
// refuse), within the 16-bit length; and both decodings give back exactly
// the cells the picture writes, leaving every other cell as it was; and
// reading takes time in proportion to the input: a fixed allowance for the
// largest canvas a reader holds, then a little per byte (a reader that
// redoes work per escape, such as erasing a tall canvas whole each time,
// passes it within a few thousand bytes).
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "art/unpack.h"
#include "fuzz/check.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/pack/decode.h"
#include "tools/pack/import.h"
#include "tools/pack/packer.h"
#include "tools/pack/picture.h"

namespace {

// The name the file is read under: the importer tells the format by the
// content first, then by the name. One line per format; a new one goes at
// the end, so that the seeds of the others keep their first byte.
const char* const kReaders[] = {
    "a.screen",  // 0: screen source
    "a.bin",     // 1: BIN
    "a.ans",     // 2: ANSI art
    "a.xb",      // 3: XBin
    "a.pck",     // 4: packed screen
};

// Generous for a sanitized build on a slow machine (the largest canvas takes
// about 0.8 s there); libFuzzer's -timeout catches what never ends.
constexpr double kFixedSeconds = 3.0;
constexpr double kSecondsPerByte = 50e-6;

constexpr uint8_t kUntouched = 0x5A;  // a blank in this attribute: no reader's cell is like it by chance
constexpr uint8_t kUntouchedChar = 0xFE;

void check_tool_decode(const Picture& picture, const std::vector<uint8_t>& packed) {
    const std::vector<uint8_t> bin = pack_decode_to_bin(packed, kUntouched);
    FUZZ_CHECK(bin.size() == 2 * static_cast<size_t>(kPictureCells), "the tool's decode is not 4000 bytes");
    for (int i = 0; i < kPictureCells; ++i) {
        const PictureCell& cell = picture.cells[static_cast<size_t>(i)];
        const uint8_t ch = bin[static_cast<size_t>(2 * i)];
        const uint8_t attribute = bin[static_cast<size_t>(2 * i + 1)];
        if (cell.written) {
            FUZZ_CHECK(ch == cell.ch && attribute == cell.attribute, "the tool's decode changes a cell");
        } else {
            FUZZ_CHECK(ch == 0x20 && attribute == kUntouched, "the tool's decode writes an untouched cell");
        }
    }
}

// The reader's decoder, on a screen (and the memory beyond it) filled with
// a mark that a picture's cell would have to match by chance.
void check_reader_decode(const Picture& picture, const std::vector<uint8_t>& packed) {
    headless_reset();
    for (uint32_t at = 0; at < 0x10000; at += 2) {
        vmem_write(static_cast<uint16_t>(at), kUntouchedChar);
        vmem_write(static_cast<uint16_t>(at + 1), kUntouched);
    }
    unpack_screen(packed.data(), 0, static_cast<uint16_t>(packed.size()));
    for (int i = 0; i < kPictureCells; ++i) {
        const PictureCell& cell = picture.cells[static_cast<size_t>(i)];
        const uint8_t ch = vmem_read(static_cast<uint16_t>(2 * i));
        const uint8_t attribute = vmem_read(static_cast<uint16_t>(2 * i + 1));
        if (cell.written) {
            FUZZ_CHECK(ch == cell.ch && attribute == cell.attribute, "the reader's decode changes a cell");
        } else {
            FUZZ_CHECK(ch == kUntouchedChar && attribute == kUntouched,
                       "the reader's decode writes an untouched cell");
        }
    }
    for (uint32_t at = kScreenBytes; at < 0x10000; ++at)
        FUZZ_CHECK(vmem_read(static_cast<uint16_t>(at)) == (at % 2 == 0 ? kUntouchedChar : kUntouched),
                   "the reader's decode writes beyond the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    constexpr size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];
    const char* name = kReaders[data[0] % kReaderCount];
    // The byte's higher part chooses the options: iCE colours dimmed, and a
    // crop at the top left, without which a larger picture is refused.
    ImportOptions options;
    const unsigned choice = data[0] / kReaderCount;
    options.ice = (choice & 1) != 0 ? IceMode::kDim : IceMode::kUnset;
    options.crop = (choice & 2) != 0;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);

    Picture picture;
    PackDiagnostic fault;
    std::vector<std::string> warnings;
    const auto start = std::chrono::steady_clock::now();
    const bool imported = picture_import(name, file, options, picture, warnings, fault);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    FUZZ_CHECK(took.count() < kFixedSeconds + kSecondsPerByte * static_cast<double>(size),
               "reading took longer than in proportion to the input");
    if (!imported) {
        FUZZ_CHECK(!fault.message.empty(), "a refusal without a reason");
        FUZZ_CHECK(fault.line >= 0 && fault.column >= 0, "a refusal at a negative place");
        return 0;
    }
    std::vector<uint8_t> packed;
    FUZZ_CHECK(pack_picture(picture, packed, fault), "a picture a reader accepted does not pack");
    FUZZ_CHECK(packed.size() <= kPackedMaxLength, "a packed screen beyond the 16-bit length");
    check_tool_decode(picture, packed);
    check_reader_decode(picture, packed);
    return 0;
}
