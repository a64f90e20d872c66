// The web page's capture of its first screen: the packed menu's first
// screen is the reader's (the golden menu), each cell is drawn as the
// page's canvas draws it, and the PNG holds exactly those pixels.
#include "tools/capture/capture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/tools/stored_menu.h"
#include "tools/capture/policy.h"
#include "tools/pack/packer.h"

namespace {

std::vector<uint8_t> packed_stored_menu() {
    std::vector<uint8_t> packed;
    PackDiagnostic fault;
    EXPECT_TRUE(pack_picture(stored_menu(), packed, fault)) << fault.message;
    return packed;
}

uint32_t u32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

}  // namespace

TEST(Capture, TheFirstScreenOfThePackedMenuIsTheReadersMenu) {
    EXPECT_TRUE(golden_screen_matches("menu", capture_first_screen(packed_stored_menu())));
}

TEST(Capture, CellsAreDrawnAsThePageDrawsThem) {
    // Glyph rows with the eighth column lit: the ninth repeats it for C0h-DFh only.
    std::vector<uint8_t> glyphs(4096, 0);
    for (const int ch : {0x41, 0xC4, 0xDF, 0xE0}) glyphs[static_cast<size_t>(ch * 16 + 3)] = 0x81;
    struct Case {
        uint8_t ch, attribute, left, ninth, blank;
    };
    const Case cases[] = {
        {0x41, 0x1E, 0x0E, 0x01, 0x01},  // yellow on blue, ninth background
        {0xC4, 0x1E, 0x0E, 0x0E, 0x01},  // line graphics: ninth repeats the eighth
        {0xDF, 0x4F, 0x0F, 0x0F, 0x04}, {0xE0, 0x4F, 0x0F, 0x04, 0x04},  // past DFh: background again
        {0xC4, 0xF2, 0x02, 0x02, 0x07},  // blink bit: shown in its foreground, background of 3 bits
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> cells(4000, 0);
        cells[2 * 81] = c.ch;  // column 2, row 2
        cells[2 * 81 + 1] = c.attribute;
        const std::vector<uint8_t> pixels = capture_pixels(cells, glyphs);
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>((16 + y) * 720 + 9 + x)]; };
        EXPECT_EQ(at(0, 3), c.left) << std::hex << int{c.ch};
        EXPECT_EQ(at(7, 3), c.left) << std::hex << int{c.ch};
        EXPECT_EQ(at(8, 3), c.ninth) << std::hex << int{c.ch};
        EXPECT_EQ(at(1, 3), c.blank) << std::hex << int{c.ch};
        EXPECT_EQ(at(0, 4), c.blank) << std::hex << int{c.ch};
        EXPECT_EQ(pixels[0], 0) << "a cell 00h on black stays black";
    }
}

TEST(Capture, ThePngHoldsThePixelsInTheSixteenColours) {
    std::vector<uint8_t> pixels(720 * 400);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i / 7 + i / 720) % 16);
    const std::string png = capture_png(pixels);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(u32(png, 16), 720u);
    EXPECT_EQ(u32(png, 20), 400u);
    EXPECT_EQ(png[24], 4);  // bits a pixel
    EXPECT_EQ(png[25], 3);  // indexed
    const size_t plte = 8 + 12 + 13;
    ASSERT_EQ(png.substr(plte + 4, 4), "PLTE");
    ASSERT_EQ(u32(png, plte), 48u);
    EXPECT_EQ(png.substr(plte + 8 + 6 * 3, 3), std::string("\xAA\x55\x00", 3)) << "brown, not dark yellow";
    const size_t idat = plte + 12 + 48;
    ASSERT_EQ(png.substr(idat + 4, 4), "IDAT");
    const uint32_t length = u32(png, idat);
    std::vector<uint8_t> raw(400 * 361);
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(png.data() + idat + 8), length),
              Z_OK);
    ASSERT_EQ(size, raw.size());
    for (int y = 0; y < 400; ++y) {
        ASSERT_EQ(raw[static_cast<size_t>(y * 361)], 0) << "row " << y << " unfiltered";
        for (int x = 0; x < 720; ++x) {
            const uint8_t byte = raw[static_cast<size_t>(y * 361 + 1 + x / 2)];
            ASSERT_EQ(x % 2 == 0 ? byte >> 4 : byte & 15, pixels[static_cast<size_t>(y * 720 + x)])
                << x << "," << y;
        }
    }
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(Capture, ThePageTakesTheCaptureOfTheCodePageAskedForOrSaysWhy) {
    std::string tables;
    for (const int number : {437, 866}) {
        tables += static_cast<char>(number & 0xFF);
        tables += static_cast<char>(number >> 8);
        tables += std::string(4096, number == 437 ? '\0' : '\xFF');
    }
    const std::vector<uint8_t> menu = packed_stored_menu();
    const std::string packed(menu.begin(), menu.end());
    std::string out, why;
    ASSERT_TRUE(capture_page("<img src=\"@ZOQDOX_CAPTURE@\">", packed, tables, 437, out, why)) << why;
    std::string out866;
    ASSERT_TRUE(capture_page("<img src=\"@ZOQDOX_CAPTURE@\">", packed, tables, 866, out866, why)) << why;
    EXPECT_EQ(out.rfind("<img src=\"data:image/png;base64,iVBORw0KGgo", 0), 0u) << out.substr(0, 60);
    EXPECT_NE(out, out866) << "each code page's glyphs";
    const struct {
        std::string page, tables;
        int code_page;
        const char* why;
    } faults[] = {
        {"<img>", tables, 437, "the page has no place for the capture (@ZOQDOX_CAPTURE@)"},
        {"@ZOQDOX_CAPTURE@", tables, 850, "the glyph tables have no code page 850"},
        {"@ZOQDOX_CAPTURE@", tables.substr(1), 437,
         "the glyph tables are damaged (not whole tables of 4096 bytes)"},
    };
    for (const auto& f : faults) {
        EXPECT_FALSE(capture_page(f.page, packed, f.tables, f.code_page, out, why));
        EXPECT_EQ(why, f.why);
    }
}

// The page's own policy: each inline style and script allowed by its
// SHA-256, nothing else added to the strict policy, the mark required once.
namespace {
std::string hex_of_base64(const std::string& text) {
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<uint32_t>(kDigits.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xff);
        }
    }
    std::string hex;
    for (unsigned char b : bytes) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    return hex;
}
}  // namespace

TEST(CapturePolicy, HashesAreSha256InBase64) {
    EXPECT_EQ(policy_sha256_base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(policy_sha256_base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // Lengths about a block's end (55, 56, 64 bytes) and several blocks.
    for (size_t length : {55, 56, 63, 64, 65, 1000, 70000}) {
        std::string bytes;
        for (size_t i = 0; i < length; ++i) bytes += static_cast<char>(i * 7 + 3);
        EXPECT_EQ(hex_of_base64(policy_sha256_base64(bytes)), sha256_hex(bytes)) << length;
    }
}

TEST(CapturePolicy, ThePageAllowsItsInlineStyleAndScriptByTheirHashesOnly) {
    const std::string page =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"@ZOQDOX_POLICY@\">\n<style>a{}</style>"
        "<script src=\"x.js\" defer></script><script>b()</script>";
    std::string out, why;
    ASSERT_EQ(policy_page(page, out, why), 1) << why;
    const std::string policy =
        std::string("default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-") +
        policy_sha256_base64("b()") + "'; style-src 'self' 'sha256-" + policy_sha256_base64("a{}") +
        "'; img-src 'self' data:";
    EXPECT_EQ(out.substr(0, out.find('>') + 1),
              "<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">");
    EXPECT_EQ(out.substr(out.find('>') + 1), page.substr(page.find('>') + 1));
    EXPECT_EQ(policy_for("<p>nothing inline</p>"), kPolicyStrict);
    for (const std::string& wrong : {std::string("<style>a{}</style>"), page + page}) {
        why.clear();
        EXPECT_EQ(policy_page(wrong, out, why), 0);
        EXPECT_NE(why.find("@ZOQDOX_POLICY@"), std::string::npos);
    }
}
