// The record's fields are little-endian at fixed offsets; only the ones the
// packer uses are read.
#include "tools/pack/sauce.h"

namespace {

constexpr size_t kRecordSize = 128;
constexpr size_t kCommentLine = 64;
constexpr size_t kCommentId = 5;

uint16_t word_at(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint8_t byte_at(const std::string& bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

}  // namespace

size_t sauce_read(const std::string& bytes, Sauce& sauce) {
    sauce = Sauce{};
    if (bytes.size() < kRecordSize || bytes.compare(bytes.size() - kRecordSize, 7, "SAUCE00") != 0)
        return bytes.size();
    const size_t record = bytes.size() - kRecordSize;
    sauce.present = true;
    sauce.data_type = byte_at(bytes, record + 94);
    sauce.file_type = byte_at(bytes, record + 95);
    sauce.info1 = word_at(bytes, record + 96);
    sauce.info2 = word_at(bytes, record + 98);
    sauce.flags = byte_at(bytes, record + 105);
    sauce.font = bytes.substr(record + 106, 22);
    sauce.font.erase(sauce.font.find_last_not_of(std::string(" \0", 2)) + 1);
    // A comment count whose block is not there is a writer's slip: the data
    // then ends at the record.
    const size_t comments = byte_at(bytes, record + 104);
    const size_t block = kCommentId + kCommentLine * comments;
    if (comments > 0 && record >= block && bytes.compare(record - block, kCommentId, "COMNT") == 0)
        return record - block;
    return record;
}

int sauce_width(const Sauce& sauce) {
    if (!sauce.present) return 0;
    if (sauce.data_type == kSauceBinaryText) return 2 * sauce.file_type;
    if (sauce.data_type == kSauceCharacter || sauce.data_type == kSauceXBin) return sauce.info1;
    return 0;
}

bool sauce_ice(const Sauce& sauce) {
    return sauce.present && (sauce.data_type == kSauceCharacter || sauce.data_type == kSauceBinaryText) &&
           (sauce.flags & 0x01) != 0;
}

std::string sauce_font_warning(const Sauce& sauce) {
    if (!sauce.present || sauce.font.empty()) return "";
    // "IBM VGA", "IBM EGA43", "IBM VGA 437": the PC's own fonts of code page
    // 437; "IBM VGA 850", "Amiga Topaz 1" and the like draw other glyphs.
    const std::string& font = sauce.font;
    const bool ibm = font.compare(0, 4, "IBM ") == 0;
    const size_t blank = font.find(' ', 4);
    const bool code_page_437 = blank == std::string::npos || font.substr(blank + 1) == "437";
    if (ibm && code_page_437) return "";
    return "the SAUCE record asks for the font \"" + font +
           "\", which is not carried: the reader shows the standard code page 437 glyphs";
}
