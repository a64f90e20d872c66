// The web screen's glyph table: the console font's PSF1 glyphs and Unicode
// table, Unifont's .hex glyphs, which of them each code page 437 byte gets,
// and the table the real fonts of the build machine give.
#include "tools/font/font_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "codepage/codepage.h"

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A PSF1 font of 256 glyphs, glyph g's rows all g, with a Unicode table:
// entries[g] lists glyph g's code points; sequences after FFFEh.
std::vector<uint8_t> psf1(const std::map<int, std::vector<uint16_t>>& entries, int height = 16) {
    std::vector<uint8_t> out = {0x36, 0x04, 0x02, static_cast<uint8_t>(height)};
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < height; ++r) out.push_back(static_cast<uint8_t>(g));
    for (int g = 0; g < 256; ++g) {
        if (const auto e = entries.find(g); e != entries.end())
            for (uint16_t v : e->second) put16(out, v);
        put16(out, 0xFFFF);
    }
    return out;
}

TEST(FontTable, ReadsTheConsoleFontsUnicodeTableSkippingSequences) {
    // Glyph 3 names U+0041 and, after FFFEh, the sequence U+0042 U+0301;
    // glyph 4 names U+0041 too (the first one wins) and U+0042.
    const auto bytes = psf1({{3, {0x0041, 0xFFFE, 0x0042, 0x0301}}, {4, {0x0041, 0x0042}}});
    ConsoleFont font;
    std::string error;
    ASSERT_EQ(font_parse_psf1(bytes, &font, &error), 1) << error;
    EXPECT_EQ(font.height, 16);
    EXPECT_EQ(font.glyph_of.at(0x41), 3);
    EXPECT_EQ(font.glyph_of.at(0x42), 4);
    EXPECT_EQ(font.glyph_of.count(0x301), 0u);
    EXPECT_EQ(font.glyphs[4 * 16], 4);
}

TEST(FontTable, RefusesFontsItCannotRead) {
    std::vector<uint8_t> no_table = psf1({});
    no_table[2] = 0x00;
    std::vector<uint8_t> cut_glyphs = psf1({});
    cut_glyphs.resize(100);
    std::vector<uint8_t> cut_table = psf1({});
    cut_table.resize(cut_table.size() - 20);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"not PSF1", {0x72, 0xB5, 0x4A, 0x86}, "not a PSF1 font"},
        {"glyphs cut off", cut_glyphs, "shorter than its glyphs"},
        {"no Unicode table", no_table, "no Unicode table"},
        {"table cut off", cut_table, "ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleFont font;
        std::string error;
        EXPECT_EQ(font_parse_psf1(c.bytes, &font, &error), 0);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(FontTable, ReadsUnifontsNarrowGlyphsAndLeavesWideOnesOut) {
    std::map<char32_t, std::vector<uint8_t>> glyphs;
    std::string error;
    const std::string hex =
        "2580:FFFFFFFFFFFFFFFF0000000000000000\n"
        "4E00:" +
        std::string(64, '0') +
        "\n"
        "263a:00007e81a58181bd9981817e00000000\n";
    ASSERT_EQ(font_parse_unifont_hex(hex, &glyphs, &error), 1) << error;
    EXPECT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs.at(0x2580)[7], 0xFF);
    EXPECT_EQ(glyphs.at(0x2580)[8], 0x00);
    EXPECT_EQ(glyphs.at(0x263A)[2], 0x7E);
    EXPECT_EQ(font_parse_unifont_hex("XYZ:00\n", &glyphs, &error), 0);
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_EQ(font_parse_unifont_hex("2580:FFFFFFFFFFFFFFFF00000000000000GG\n", &glyphs, &error), 0);
}

TEST(FontTable, EachByteTakesTheConsoleFontsGlyphElseUnifontsAndSaysWhich) {
    // The console font has every glyph but those of 01h and DFh.
    std::map<int, std::vector<uint16_t>> entries;
    for (int b = 2; b < 256; ++b)
        if (b != 0xDF) entries[b] = {static_cast<uint16_t>(codepage_to_unicode(static_cast<uint8_t>(b)))};
    ConsoleFont font;
    std::string error;
    ASSERT_EQ(font_parse_psf1(psf1(entries), &font, &error), 1) << error;
    std::map<char32_t, std::vector<uint8_t>> unifont = {{0x263A, std::vector<uint8_t>(16, 0xA1)},
                                                        {0x2580, std::vector<uint8_t>(16, 0xA2)}};
    std::vector<uint8_t> table;
    std::vector<GlyphOrigin> origins;
    ASSERT_EQ(font_build_table(font, unifont, &table, &origins, &error), 1) << error;
    ASSERT_EQ(table.size(), 4096u);
    EXPECT_EQ(table[0x00 * 16], 0x00) << "00h is blank";
    EXPECT_EQ(table[0x01 * 16 + 5], 0xA1);
    EXPECT_EQ(table[0xDF * 16 + 5], 0xA2);
    EXPECT_EQ(table[0x41 * 16 + 5], 0x41);
    std::vector<int> from_unifont;
    for (const GlyphOrigin& o : origins)
        if (o.source == GlyphSource::kUnifont) from_unifont.push_back(o.byte);
    EXPECT_EQ(from_unifont, (std::vector<int>{0x01, 0xDF}));
    EXPECT_EQ(origins.size(), 255u);

    unifont.erase(0x2580);
    EXPECT_EQ(font_build_table(font, unifont, &table, &origins, &error), 0);
    EXPECT_NE(error.find("DFh (U+2580)"), std::string::npos) << error;
}

// The fonts the web build uses (scripts/setup.sh installs them).
TEST(FontTable, TheBuildMachinesFontsGiveEveryByteWithTwentySixFromUnifont) {
    ConsoleFont font;
    std::map<char32_t, std::vector<uint8_t>> unifont;
    std::string error;
    std::vector<uint8_t> psf;
    ASSERT_EQ(font_read_file("/usr/share/consolefonts/Uni2-VGA16.psf.gz", &psf), 1);
    ASSERT_EQ(font_parse_psf1(psf, &font, &error), 1) << error;
    std::ifstream hex_in("/usr/share/unifont/unifont.hex");
    ASSERT_TRUE(hex_in.good());
    ASSERT_EQ(font_parse_unifont_hex({std::istreambuf_iterator<char>(hex_in), {}}, &unifont, &error), 1)
        << error;
    std::vector<uint8_t> table;
    std::vector<GlyphOrigin> origins;
    ASSERT_EQ(font_build_table(font, unifont, &table, &origins, &error), 1) << error;
    std::vector<int> from_unifont;
    for (const GlyphOrigin& o : origins)
        if (o.source == GlyphSource::kUnifont) from_unifont.push_back(o.byte);
    EXPECT_EQ(from_unifont.size(), 26u);
    for (int b : {0x01, 0xB2, 0xDC, 0xDD, 0xDE, 0xDF}) {
        EXPECT_NE(std::find(from_unifont.begin(), from_unifont.end(), b), from_unifont.end()) << b;
    }
    // The upper half block: the top eight rows full.
    for (int r = 0; r < 16; ++r) EXPECT_EQ(table[0xDF * 16 + r], r < 8 ? 0xFF : 0x00) << r;
    // 'A' is the console font's own glyph.
    const int a = font.glyph_of.at(U'A');
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(table[0x41 * 16 + r], font.glyphs[static_cast<size_t>(a * 16 + r)]);
}

}  // namespace
