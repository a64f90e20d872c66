// The terminal draws the bytes in the code page the reader carries: its
// glyphs in UTF-8, and in a locale's own character set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminfo.h"

namespace {

// A frame whose first row is byte and the rest blanks.
std::string frame_of(uint8_t byte, const std::vector<std::string>& charset) {
    std::vector<uint8_t> page(kScreenBytes, 0);
    for (int i = 0; i < kScreenBytes; i += 2) {
        page[static_cast<size_t>(i)] = i / 2 < 80 ? byte : ' ';
        page[static_cast<size_t>(i) + 1] = 0x07;
    }
    FrameWriter writer;
    if (!charset.empty()) writer.set_charset(charset);
    writer.load(25, 80);
    std::string bytes;
    writer.frame(page.data(), -1, -1, &bytes);
    return bytes;
}

TEST(CodePageFrames, EachCodePagesGlyphReachesTheTerminal) {
    ASSERT_EQ(terminfo_use_entry("xterm"), 1);
    const TerminfoEntry& t = terminfo_entry();
    struct Case {
        int code_page;
        uint8_t byte;
        const char* utf8;     // its glyph
        const char* codeset;  // a locale's set that has it
        const char* in_set;   // the glyph's bytes there
    };
    for (const Case& c : {Case{866, 0x84, "\xD0\x94", "KOI8-R", "\xE4"},         // Д
                          Case{737, 0x91, "\xCE\xA3", "ISO-8859-7", "\xD3"},     // Σ
                          Case{850, 0xB7, "\xC3\x80", "ISO-8859-1", "\xC0"},     // À
                          Case{852, 0x9D, "\xC5\x81", "ISO-8859-2", "\xA3"}}) {  // Ł
        SCOPED_TRACE(c.code_page);
        ASSERT_EQ(codepage_use(c.code_page), 1);
        EXPECT_NE(frame_of(c.byte, {}).find(std::string(c.utf8) + c.utf8 + c.utf8), std::string::npos);
        const std::string local = frame_of(c.byte, charset_glyphs(c.codeset, t.acsc, t.smacs, t.rmacs));
        EXPECT_NE(local.find(std::string(c.in_set) + c.in_set + c.in_set), std::string::npos);
    }
    codepage_reset();
}

}  // namespace
