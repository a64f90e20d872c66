// The header says everything about the layout, so a SAUCE record after the
// data is simply never reached.
#include "tools/pack/xbin_reader.h"

#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 11;
constexpr size_t kPaletteSize = 48;
constexpr size_t kMaxCells = size_t{1} << 24;
constexpr uint8_t kFlagPalette = 0x01;
constexpr uint8_t kFlagFont = 0x02;
constexpr uint8_t kFlagCompressed = 0x04;
constexpr uint8_t kFlagNonBlink = 0x08;
constexpr uint8_t kFlag512Characters = 0x10;

uint8_t byte_at(const std::string& bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

// Expands the compressed cells from at; false when the data ends first.
bool decompress(const std::string& bytes, size_t at, Canvas& canvas) {
    size_t cell = 0;
    const size_t cells = canvas.cells.size();
    while (cell < cells) {
        if (at >= bytes.size()) return false;
        const uint8_t counter = byte_at(bytes, at++);
        const unsigned kind = counter >> 6;
        const size_t n = (counter & 0x3Fu) + 1;
        const size_t fixed = kind == 0 ? 0 : kind == 3 ? 2 : 1;
        const size_t varying = kind == 0 ? 2 : kind == 3 ? 0 : 1;
        if (bytes.size() - at < fixed + n * varying) return false;
        uint8_t ch = byte_at(bytes, at), attribute = byte_at(bytes, at + (kind == 3 ? 1 : 0));
        at += fixed;
        // A run that runs past the picture's last cell is cut there.
        for (size_t i = 0; i < n && cell < cells; ++i, ++cell) {
            if (kind == 0) ch = byte_at(bytes, at), attribute = byte_at(bytes, at + 1);
            if (kind == 1) attribute = byte_at(bytes, at);
            if (kind == 2) ch = byte_at(bytes, at);
            at += varying;
            canvas.cells[cell] = {ch, attribute, true};
        }
    }
    return true;
}

}  // namespace

bool xbin_read(const std::string& bytes, Canvas& canvas, ImportNotes& notes, PackDiagnostic& fault) {
    if (bytes.size() < kHeaderSize || bytes.compare(0, 5, "XBIN\x1A") != 0) {
        fault = {0, 0, "an XBin starts with \"XBIN\" and the byte 1Ah; this file does not"};
        return false;
    }
    const int width = byte_at(bytes, 5) | byte_at(bytes, 6) << 8;
    const int height = byte_at(bytes, 7) | byte_at(bytes, 8) << 8;
    const size_t font_height = byte_at(bytes, 9);
    const uint8_t flags = byte_at(bytes, 10);
    if (width == 0 || height == 0) {
        fault = {0, 0,
                 "the XBin holds no picture (" + std::to_string(width) + " x " + std::to_string(height) +
                     " cells)"};
        return false;
    }
    if (static_cast<size_t>(width) * static_cast<size_t>(height) > kMaxCells) {
        fault = {0, 0,
                 "the XBin is " + std::to_string(width) + " x " + std::to_string(height) +
                     " cells, more than the packer holds (16 777 216 cells)"};
        return false;
    }
    size_t at = kHeaderSize;
    if ((flags & kFlagPalette) != 0) {
        at += kPaletteSize;
        notes.warnings.push_back(
            "the XBin's own palette is not carried: the reader shows the standard 16 colours");
    }
    if ((flags & kFlagFont) != 0) {
        at += font_height * ((flags & kFlag512Characters) != 0 ? 512 : 256);
        const bool two_halves = (flags & kFlag512Characters) != 0;
        notes.warnings.push_back(
            std::string("the XBin's own font") + (two_halves ? " of 512 characters" : "") +
            " is not carried: the reader shows the standard code page 437 glyphs" +
            (two_halves ? ", and a foreground's bit 3, which chose the font's half, as a bright "
                          "colour"
                        : ""));
    }
    canvas = Canvas{};
    canvas.width = width;
    canvas.height = height;
    canvas.cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), PictureCell{});
    bool complete = at <= bytes.size();
    if (complete && (flags & kFlagCompressed) != 0) {
        complete = decompress(bytes, at, canvas);
    } else if (complete) {
        complete = bytes.size() - at >= 2 * canvas.cells.size();
        for (size_t i = 0; complete && i < canvas.cells.size(); ++i)
            canvas.cells[i] = {byte_at(bytes, at + 2 * i), byte_at(bytes, at + 2 * i + 1), true};
    }
    if (!complete) {
        fault = {0, 0,
                 std::string("the XBin's ") + ((flags & kFlagCompressed) != 0 ? "compressed " : "") +
                     "data ends before its " + std::to_string(width) + " x " + std::to_string(height) +
                     " cells do"};
        return false;
    }
    if ((flags & kFlagNonBlink) != 0) {
        notes.ice = true;
        notes.ice_source = "its header's non-blink flag says so";
    }
    return true;
}
