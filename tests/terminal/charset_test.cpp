// A locale of another character set than UTF-8 or ASCII: each code page 437
// glyph in that set, else in the terminal's line-drawing set, else its
// nearest stand-in; UTF-8 kept in C/POSIX and UTF-8 locales.
#include "platform/terminal/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminfo.h"

TEST(Charset, UTF8IsKeptInUTF8AndInASCIILocales) {
    struct Case {
        const char* codeset;
        bool utf8;
    } cases[] = {
        {"UTF-8", true},       {"utf8", true},         {"ANSI_X3.4-1968", true}, {"", true},
        {"ISO-8859-1", false}, {"ISO-8859-15", false}, {"KOI8-R", false},        {"CP1252", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeset);
        EXPECT_EQ(charset_draws_utf8(c.codeset), c.utf8);
    }
    // The locale's set as the environment gives it.
    const char* before = std::getenv("LC_ALL");
    const std::string saved = before != nullptr ? before : "";
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(charset_of_locale(), "ANSI_X3.4-1968");
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(charset_of_locale(), "UTF-8");
    if (before != nullptr) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST(Charset, GlyphsInTheSetElseInTheLineDrawingSetElseAStandInThatReadsAsText) {
    ASSERT_EQ(terminfo_use_entry("xterm"), 1);
    const TerminfoEntry& t = terminfo_entry();
    const std::vector<std::string> latin1 = charset_glyphs("ISO-8859-1", t.acsc, t.smacs, t.rmacs);
    const std::vector<std::string> koi8 = charset_glyphs("KOI8-R", t.acsc, t.smacs, t.rmacs);
    ASSERT_EQ(latin1.size(), 256u);
    ASSERT_EQ(koi8.size(), 256u);
    struct Case {
        const char* name;
        const std::vector<std::string>& glyphs;
        uint8_t cp437;
        std::string bytes;
    } cases[] = {
        {"a letter", latin1, 'A', "A"},
        {"e acute, in the set", latin1, 0x82, "\xE9"},
        {"degree sign, in the set", latin1, 0xF8, "\xB0"},
        {"a box edge, line drawing", latin1, 0xC4, "\x1b(0q\x1b(B"},
        {"a double edge as a single one", latin1, 0xCD, "\x1b(0q\x1b(B"},
        {"a double corner", latin1, 0xC9, "\x1b(0l\x1b(B"},
        {"medium shade, line drawing", latin1, 0xB1, "\x1b(0a\x1b(B"},
        {"light shade: xterm's set has only the medium one", latin1, 0xB0, "\x1b(0a\x1b(B"},
        {"upper half block: a blank", latin1, 0xDF, " "},
        {"sun: an ASCII stand-in", latin1, 0x0F, "*"},
        {"a heart: a star", latin1, 0x03, "*"},
        {"arrow up", latin1, 0x18, "^"},
        {"arrow down", latin1, 0x19, "v"},
        {"arrow right", latin1, 0x1A, ">"},
        {"arrow left", latin1, 0x1B, "<"},
        {"triangle up", latin1, 0x1E, "^"},
        {"triangle down", latin1, 0x1F, "v"},
        {"triangle right", latin1, 0x10, ">"},
        {"triangle left", latin1, 0x11, "<"},
        {"bullet", latin1, 0x07, "o"},
        {"white circle", latin1, 0x09, "o"},
        {"bullet in KOI8-R", koi8, 0x07, "o"},
        {"KOI8-R has its own box edges", koi8, 0xC4, "\x80"},
        {"KOI8-R lacks e acute", koi8, 0x82, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.glyphs[c.cp437], c.bytes);
    }
    EXPECT_TRUE(charset_glyphs("NO-SUCH-SET", t.acsc, t.smacs, t.rmacs).empty());
}

// A frame on a Latin-1 terminal: no UTF-8 at all, the box through the
// line-drawing set.
TEST(Charset, AFrameInLatin1SendsNoUTF8) {
    ASSERT_EQ(terminfo_use_entry("xterm"), 1);
    const TerminfoEntry& t = terminfo_entry();
    std::vector<uint8_t> page(kScreenBytes, 0);
    for (int i = 0; i < kScreenBytes; i += 2) {
        const int cell = i / 2;
        page[static_cast<size_t>(i)] = cell < 80 ? 0xC4 : cell < 160 ? 0x82 : ' ';
        page[static_cast<size_t>(i) + 1] = 0x1E;
    }
    FrameWriter writer;
    writer.set_charset(charset_glyphs("ISO-8859-1", t.acsc, t.smacs, t.rmacs));
    writer.load(25, 80);
    std::string bytes;
    writer.frame(page.data(), -1, -1, &bytes);
    EXPECT_EQ(bytes.find('\xE2'), std::string::npos) << "a UTF-8 lead byte";
    EXPECT_EQ(bytes.find('\xC3'), std::string::npos) << "a UTF-8 lead byte";
    EXPECT_NE(bytes.find("\x1b(0q\x1b(B"), std::string::npos);
    EXPECT_NE(bytes.find("\xE9\xE9\xE9"), std::string::npos);
}
