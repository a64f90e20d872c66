// A BIN is taken cell for cell; only its size and a trailing SAUCE record
// are looked at.
#include "tools/pack/bin_reader.h"

namespace {

constexpr size_t kBinSize = 2 * kPictureCells;
constexpr size_t kSauceSize = 128;
constexpr size_t kSauceCommentsAt = 104;
constexpr size_t kCommentLine = 64;
constexpr char kEndOfFile = 0x1A;

// The length of the data before any SAUCE record.
size_t data_length(const std::string& bytes) {
    if (bytes.size() < kSauceSize || bytes.compare(bytes.size() - kSauceSize, 7, "SAUCE00") != 0)
        return bytes.size();
    size_t length = bytes.size() - kSauceSize;
    const auto comments = static_cast<unsigned char>(bytes[length + kSauceCommentsAt]);
    const size_t block = 5 + kCommentLine * comments;
    if (comments > 0 && length >= block && bytes.compare(length - block, 5, "COMNT") == 0) length -= block;
    if (length == kBinSize + 1 && bytes[length - 1] == kEndOfFile) --length;
    return length;
}

}  // namespace

bool bin_read(const std::string& bytes, Picture& picture, PackDiagnostic& fault) {
    const size_t length = data_length(bytes);
    if (length != kBinSize) {
        fault = {0, 0, "a BIN screen holds 4000 bytes (80 x 25 cells of character and attribute), this one " +
                           std::to_string(length)};
        return false;
    }
    for (size_t i = 0; i < static_cast<size_t>(kPictureCells); ++i) {
        picture.cells[i] = {static_cast<uint8_t>(bytes[2 * i]), static_cast<uint8_t>(bytes[2 * i + 1]), true};
    }
    return true;
}
