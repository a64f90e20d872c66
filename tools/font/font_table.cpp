// Builds the web backend's 8x16 glyph table from a PSF1 console font and
// Unifont's .hex file.
#include "tools/font/font_table.h"

#include <zlib.h>

#include <cstdio>

#include "codepage/codepage.h"

namespace {

constexpr uint8_t kPsf1Magic0 = 0x36;
constexpr uint8_t kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1StartSequence = 0xFFFE;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the Unicode table that follows the glyphs: for each glyph, code
// points (16-bit little-endian) up to FFFFh; after FFFEh come sequences of
// several code points, which stand for no single character and are skipped.
int parse_unicode_table(const std::vector<uint8_t>& bytes, size_t at, int glyph_count, ConsoleFont* font) {
    int glyph = 0;
    bool in_sequences = false;
    for (; at + 1 < bytes.size() && glyph < glyph_count; at += 2) {
        const auto value = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        if (value == kPsf1Separator) {
            ++glyph;
            in_sequences = false;
        } else if (value == kPsf1StartSequence) {
            in_sequences = true;
        } else if (!in_sequences) {
            font->glyph_of.emplace(value, glyph);
        }
    }
    return glyph == glyph_count ? 1 : 0;
}

}  // namespace

int font_read_file(const char* path, std::vector<uint8_t>* bytes) {
    gzFile f = gzopen(path, "rb");
    if (f == nullptr) return 0;
    uint8_t buffer[8192];
    int n = 0;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
    const bool ok = n == 0;
    gzclose(f);
    return ok ? 1 : 0;
}

int font_parse_psf1(const std::vector<uint8_t>& bytes, ConsoleFont* font, std::string* error) {
    if (bytes.size() < 4 || bytes[0] != kPsf1Magic0 || bytes[1] != kPsf1Magic1) {
        *error = "not a PSF1 font";
        return 0;
    }
    const int count = (bytes[2] & kPsf1Mode512) != 0 ? 512 : 256;
    font->height = bytes[3];
    const size_t glyph_bytes = static_cast<size_t>(count) * font->height;
    if (font->height == 0 || bytes.size() < 4 + glyph_bytes) {
        *error = "the font is shorter than its glyphs";
        return 0;
    }
    if ((bytes[2] & kPsf1ModeHasTable) == 0) {
        *error = "the font has no Unicode table";
        return 0;
    }
    font->glyphs.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(glyph_bytes));
    if (parse_unicode_table(bytes, 4 + glyph_bytes, count, font) == 0) {
        *error = "the Unicode table ends early";
        return 0;
    }
    return 1;
}

int font_parse_unifont_hex(const std::string& text, std::map<char32_t, std::vector<uint8_t>>* glyphs,
                           std::string* error) {
    size_t start = 0;
    int line_number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 6) {
            *error = "line " + std::to_string(line_number) + ": no code point";
            return 0;
        }
        char32_t code_point = 0;
        for (size_t i = 0; i < colon; ++i) {
            const int d = hex_digit(line[i]);
            if (d < 0) {
                *error = "line " + std::to_string(line_number) + ": bad code point";
                return 0;
            }
            code_point = code_point * 16 + static_cast<char32_t>(d);
        }
        const std::string digits = line.substr(colon + 1);
        if (digits.size() != 2 * kGlyphRows) continue;  // a wide glyph
        std::vector<uint8_t> rows(kGlyphRows);
        for (int r = 0; r < kGlyphRows; ++r) {
            const int hi = hex_digit(digits[static_cast<size_t>(2 * r)]);
            const int lo = hex_digit(digits[static_cast<size_t>(2 * r + 1)]);
            if (hi < 0 || lo < 0) {
                *error = "line " + std::to_string(line_number) + ": bad glyph";
                return 0;
            }
            rows[static_cast<size_t>(r)] = static_cast<uint8_t>(hi * 16 + lo);
        }
        (*glyphs)[code_point] = std::move(rows);
    }
    return 1;
}

int font_build_table(const ConsoleFont& font, const std::map<char32_t, std::vector<uint8_t>>& unifont,
                     std::vector<uint8_t>* table, std::vector<GlyphOrigin>* origins, std::string* error) {
    if (font.height != kGlyphRows) {
        *error = "the console font is " + std::to_string(font.height) + " pixels high, not 16";
        return 0;
    }
    table->assign(256 * kGlyphRows, 0);
    origins->clear();
    for (int b = 1; b < 256; ++b) {
        const char32_t cp = codepage_to_unicode(static_cast<uint8_t>(b));
        uint8_t* out = table->data() + b * kGlyphRows;
        const auto in_font = font.glyph_of.find(cp);
        if (in_font != font.glyph_of.end()) {
            const uint8_t* rows = font.glyphs.data() + in_font->second * kGlyphRows;
            for (int r = 0; r < kGlyphRows; ++r) out[r] = rows[r];
            origins->push_back({b, cp, GlyphSource::kConsoleFont});
            continue;
        }
        const auto in_unifont = unifont.find(cp);
        if (in_unifont == unifont.end()) {
            char what[64];
            std::snprintf(what, sizeof what, "neither font has byte %02Xh (U+%04X)", b,
                          static_cast<unsigned>(cp));
            *error = what;
            return 0;
        }
        for (int r = 0; r < kGlyphRows; ++r) out[r] = in_unifont->second[static_cast<size_t>(r)];
        origins->push_back({b, cp, GlyphSource::kUnifont});
    }
    return 1;
}

namespace {

std::string font_hex(const std::vector<uint8_t>& table, int from, int to) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (int g = from; g < to; ++g) {
        out += g == from ? "  '" : "  + '";
        for (int r = 0; r < kGlyphRows; ++r) {
            const uint8_t v = table[static_cast<size_t>(g * kGlyphRows + r)];
            out += kHex[v >> 4];
            out += kHex[v & 15];
        }
        out += "'\n";
    }
    return out;
}

std::string font_glyphs(int number, int from, int to) {
    std::string out = "[";
    for (int b = from; b < to; ++b) {
        if ((b - from) % 16 == 0) out += "\n   ";
        out += " " + std::to_string(static_cast<unsigned>(codepage_glyph(number, static_cast<uint8_t>(b)))) +
               ",";
    }
    return out + "\n  ]";
}

}  // namespace

std::string font_table_script(const std::vector<CodePageFont>& code_pages) {
    std::string out =
        "// Generated by zoqdox-font at build time. Do not edit.\n"
        "// The 8x16 glyph of every byte of each code page the reader carries (16\n"
        "// rows a glyph, leftmost pixel in the high bit) as hex, and the Unicode\n"
        "// glyph of every byte: bytes 00h-7Fh once (every code page shares them),\n"
        "// 80h-FFh for each code page. zoqdoxUseCodePage(number) puts one in\n"
        "// zoqdoxFontHex and zoqdoxGlyphs, the table and glyphs the page draws.\n"
        "var zoqdoxFontLowerHex =\n";
    const std::vector<uint8_t>& first = code_pages.front().table;
    out += font_hex(first, 0, 128) +
           ";\nvar zoqdoxFontLowerGlyphs = " + font_glyphs(code_pages.front().number, 0, 128) +
           ";\nvar zoqdoxCodePageFonts = {\n";
    for (const CodePageFont& page : code_pages) {
        out += " " + std::to_string(page.number) + ": [\n" + font_hex(page.table, 128, 256) + "  , " +
               font_glyphs(page.number, 128, 256) + "],\n";
    }
    out +=
        "};\n"
        "var zoqdoxFontHex = '';\n"
        "var zoqdoxGlyphs = [];\n"
        "// Returns 1, or 0 (and keeps the code page drawn) for one not carried.\n"
        "function zoqdoxUseCodePage(number) {\n"
        "  var upper = zoqdoxCodePageFonts[number];\n"
        "  if (!upper) return 0;\n"
        "  zoqdoxFontHex = zoqdoxFontLowerHex + upper[0];\n"
        "  zoqdoxGlyphs = zoqdoxFontLowerGlyphs.concat(upper[1]);\n"
        "  return 1;\n"
        "}\n"
        "zoqdoxUseCodePage(437);\n";
    return out;
}

std::string font_table_binary(const std::vector<CodePageFont>& code_pages) {
    std::string out;
    for (const CodePageFont& page : code_pages) {
        out += static_cast<char>(page.number & 0xFF);
        out += static_cast<char>((page.number >> 8) & 0xFF);
        out.append(page.table.begin(), page.table.end());
    }
    return out;
}
