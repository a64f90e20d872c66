// A BIN is taken cell for cell; only its length and a trailing SAUCE record
// are looked at.
#include "tools/pack/bin_reader.h"

#include "tools/encoding.h"
#include "tools/pack/sauce.h"

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr int kDefaultWidth = 80;

}  // namespace

bool bin_read(const std::string& bytes, int width, Canvas& canvas, ImportNotes& notes,
              PackDiagnostic& fault) {
    Sauce sauce;
    size_t length = sauce_read(bytes, sauce);
    if (width == 0) width = sauce_width(sauce);
    if (width == 0) width = kDefaultWidth;
    const size_t row_bytes = 2 * static_cast<size_t>(width);
    // Cells come in pairs of bytes, so a final 1Ah that leaves a part of a
    // row is the end-of-file mark, not an attribute.
    if (length % row_bytes != 0 && length > 0 && bytes[length - 1] == kEndOfFile) --length;
    if (length == 0) {
        fault = {0, 0, "the BIN holds no cells"};
        return false;
    }
    if (length % row_bytes != 0) {
        fault = {0, 0,
                 "a BIN " + std::to_string(width) + " columns wide holds whole rows of " +
                     std::to_string(row_bytes) + " bytes; this one has " +
                     encoding_count(static_cast<long>(length), "byte") + " of data (" +
                     encoding_count(static_cast<long>(length / row_bytes), "row") + " and " +
                     encoding_count(static_cast<long>(length % row_bytes), "byte") +
                     "; --width N gives another width)"};
        return false;
    }
    canvas.width = width;
    canvas.height = static_cast<int>(length / row_bytes);
    canvas.cells.assign(length / 2, PictureCell{});
    for (size_t i = 0; i < canvas.cells.size(); ++i)
        canvas.cells[i] = {static_cast<uint8_t>(bytes[2 * i]), static_cast<uint8_t>(bytes[2 * i + 1]), true};
    if (sauce_ice(sauce)) {
        notes.ice = true;
        notes.ice_source = "its SAUCE record says so";
    }
    const std::string font = sauce_font_warning(sauce);
    if (!font.empty()) notes.warnings.push_back(font);
    return true;
}
