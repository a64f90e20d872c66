/*
 * Draws the first screen of a packed menu as a PNG and puts it into a page as a data URL.
 * capture_page runs the chain: it picks the glyph table of a code page, finds the mark in the
 * page, decodes the menu into character and attribute pairs, draws these as palette indices, packs
 * them as a PNG and encodes that in base64. Pixels stay indices into kPalette until the end, so
 * the palette's order must match the attribute colours. The two failures it reports, a missing
 * glyph table and a missing mark, come before the drawing and leave the output page untouched.
 */
#include "tools/capture/capture.h"

#include <zlib.h>

#include <array>

#include "tools/pack/decode.h"
#include "tools/pack/menu_labels.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
// One byte for each row of a glyph, so 256 glyphs of 16 rows take 4096 bytes.
constexpr size_t kTableBytes = 256 * kCellHeight;

// The VGA's text palette, as the page's screen draws it (red, green, blue).
constexpr std::array<std::array<uint8_t, 3>, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Most significant byte first, the order PNG requires: 720 becomes 00 00 02 D0.
void put_u32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data. An empty chunk
// such as IEND thus has length 0 but still a CRC over its four type letters.
void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put_u32(out, static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Three bytes make 24 bits, read out as four 6-bit digits. A last group of one or two bytes is
// filled with zero bits and padded with "=": the single byte 4Dh gives "TQ==".
std::string base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to uint8_t comes first because a negative char would otherwise spread its sign
        // over the higher bits.
        uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

}  // namespace

int capture_glyphs(const std::string& tables, int code_page, std::vector<uint8_t>& glyphs, std::string& why) {
    // A record is the code page number in two bytes, low byte first (437 is B5 01), then its
    // table. The first record with the number wins.
    const size_t record = 2 + kTableBytes;
    if (tables.empty() || tables.size() % record != 0) {
        why = "the glyph tables are damaged (not whole tables of 4096 bytes)";
        return 0;
    }
    for (size_t at = 0; at < tables.size(); at += record) {
        const int number = static_cast<uint8_t>(tables[at]) | static_cast<uint8_t>(tables[at + 1]) << 8;
        if (number != code_page) continue;
        glyphs.assign(tables.begin() + static_cast<std::ptrdiff_t>(at + 2),
                      tables.begin() + static_cast<std::ptrdiff_t>(at + record));
        return 1;
    }
    why = "the glyph tables have no code page " + std::to_string(code_page);
    return 0;
}

std::vector<uint8_t> capture_first_screen(const std::vector<uint8_t>& packed_menu) {
    return menu_preview_bin(pack_decode_to_picture(packed_menu), 0);
}

// A cell as the page's screen draws it: the glyph's 8 columns, and a ninth
// that repeats the eighth for C0h-DFh (the VGA's line graphics) and is
// background for all others. Blinking text shows its foreground, the phase
// the page's first frame shows where nothing moves.
std::vector<uint8_t> capture_pixels(const std::vector<uint8_t>& cells, const std::vector<uint8_t>& glyphs) {
    // One byte a pixel, holding a palette index. The loops read 4000 bytes of cells and may read
    // any of the 4096 bytes of glyphs, so both must be at least that long.
    std::vector<uint8_t> pixels(static_cast<size_t>(kCaptureWidth) * kCaptureHeight, 0);
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const uint8_t ch = cells[static_cast<size_t>(2 * cell)];
        const uint8_t attribute = cells[static_cast<size_t>(2 * cell + 1)];
        const uint8_t fg = attribute & 0x0F;
        // Bit 7 is masked off, leaving backgrounds 0 to 7: attribute 9Eh gives foreground 14 on
        // background 1.
        const uint8_t bg = (attribute >> 4) & 0x07;
        const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
        const int x0 = (cell % kColumns) * kCellWidth;
        const int y0 = (cell / kColumns) * kCellHeight;
        for (int r = 0; r < kCellHeight; ++r) {
            const uint8_t bits = glyphs[static_cast<size_t>(ch * kCellHeight + r)];
            uint8_t* row = &pixels[static_cast<size_t>((y0 + r) * kCaptureWidth + x0)];
            // The highest bit is the leftmost pixel.
            for (int x = 0; x < 8; ++x) row[x] = (bits & (0x80 >> x)) != 0 ? fg : bg;
            row[8] = line_graphics && (bits & 1) != 0 ? fg : bg;
        }
    }
    return pixels;
}

// Colour type 3 (indexed) at 4 bits a pixel, every row unfiltered (a
// screen's runs of one colour compress best as they are), zlib at its best.
std::string capture_png(const std::vector<uint8_t>& pixels) {
    std::string raw;
    raw.reserve(static_cast<size_t>(kCaptureHeight) * (1 + kCaptureWidth / 2));
    for (int y = 0; y < kCaptureHeight; ++y) {
        // Each row starts with its filter type, 0 for none.
        raw += '\0';
        const uint8_t* row = &pixels[static_cast<size_t>(y * kCaptureWidth)];
        // The left pixel takes the high half of the byte: 14 then 1 packs to E1h. This needs an
        // even width and indices below 16.
        for (int x = 0; x < kCaptureWidth; x += 2) raw += static_cast<char>(row[x] << 4 | row[x + 1]);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    // compress2 has set size to the length really used, so the spare room of the worst-case bound
    // is cut off.
    packed.resize(size);

    std::string header;
    put_u32(header, kCaptureWidth);
    put_u32(header, kCaptureHeight);
    header +=
        std::string{'\x04', '\x03', '\0', '\0', '\0'};  // depth, indexed, deflate, adaptive, no interlace
    std::string palette;
    for (const auto& colour : kPalette)
        for (const uint8_t v : colour) palette += static_cast<char>(v);
    std::string out = "\x89PNG\r\n\x1a\n";
    // The order matters: the header comes first, the palette must precede the image data, and IEND
    // closes the file.
    put_chunk(out, "IHDR", header);
    put_chunk(out, "PLTE", palette);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", "");
    return out;
}

int capture_page(const std::string& page, const std::string& packed_menu, const std::string& tables,
                 int code_page, std::string& out, std::string& why) {
    static const std::string kMark = "@ZOQDOX_CAPTURE@";
    std::vector<uint8_t> glyphs;
    if (!capture_glyphs(tables, code_page, glyphs, why)) return 0;
    const size_t at = page.find(kMark);
    if (at == std::string::npos) {
        why = "the page has no place for the capture (" + kMark + ")";
        return 0;
    }
    const std::vector<uint8_t> cells =
        capture_first_screen(std::vector<uint8_t>(packed_menu.begin(), packed_menu.end()));
    const std::string url = "data:image/png;base64," + base64(capture_png(capture_pixels(cells, glyphs)));
    out = page;
    out.replace(at, kMark.size(), url);
    return 1;
}
