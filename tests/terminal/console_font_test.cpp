// Glyphs a Linux console font lacks, drawn with the nearest it has. The
// fixture is the map of Debian's Lat15-Fixed16 console font as it bears on
// code page 437: every glyph of the code page except those the font's
// Unicode table does not list.
#include "platform/terminal/console_font.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminfo.h"

namespace {

// What Lat15-Fixed16 lacks of code page 437.
const std::u32string kLat15Lacks =
    U"\u263A\u263B\u2665\u2663\u2660\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195"
    U"\u25AC\u21A8\u221F\u2194\u2302\u2310\u2593\u2584\u258C\u2590\u2580\u03B1\u0393\u03A3\u03C3\u03C4"
    U"\u03A6\u0398\u03A9\u03B4\u03C6\u03B5\u2320\u2321\u2219\u221A";

std::vector<char32_t> font_without(const std::u32string& lacks) {
    std::vector<char32_t> font;
    for (int ch = 0; ch < 256; ++ch) {
        const char32_t c = codepage_to_unicode(static_cast<uint8_t>(ch));
        if (lacks.find(c) == std::u32string::npos) font.push_back(c);
    }
    std::sort(font.begin(), font.end());
    return font;
}

}  // namespace

TEST(ConsoleFont, WhatTheFontLacksIsDrawnWithTheNearestItHas) {
    const std::vector<char32_t> lat15 = font_without(kLat15Lacks);
    const std::vector<char32_t> no_blocks = font_without(kLat15Lacks + U"\u2588");
    struct Case {
        const char* name;
        const std::vector<char32_t>& font;
        char32_t wanted;
        char32_t drawn;
    } cases[] = {
        {"upper half block: a full block", lat15, U'\u2580', U'\u2588'},
        {"lower half block", lat15, U'\u2584', U'\u2588'},
        {"left and right half blocks", lat15, U'\u258C', U'\u2588'},
        {"right half block", lat15, U'\u2590', U'\u2588'},
        {"half block without a full block: a blank in its colours", no_blocks, U'\u2580', U' '},
        {"dark shade", lat15, U'\u2593', U'\u2588'},
        {"dark shade without a full block: the medium shade", no_blocks, U'\u2593', U'\u2592'},
        {"bullet operator: the middle dot", lat15, U'\u2219', U'\u00B7'},
        {"sun", lat15, U'\u263C', U'*'},
        {"square root", lat15, U'\u221A', U'v'},
        {"Sigma", lat15, U'\u03A3', U'E'},
        {"a glyph the font has stays", lat15, U'\u2591', U'\u2591'},
        {"a box edge the font has stays", lat15, U'\u2502', U'\u2502'},
        {"a letter", lat15, U'A', U'A'},
        {"the heart has no stand-in: left to the console", lat15, U'\u2665', U'\u2665'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<uint32_t>(console_font_nearest(c.wanted, c.font)),
                  static_cast<uint32_t>(c.drawn));
    }
}

// The frame goes out in what the font has: the status bar's edge of upper
// half blocks as full blocks, never as the console's replacement glyph.
TEST(ConsoleFont, AFrameDrawsOnlyWhatTheFontHas) {
    ASSERT_EQ(terminfo_use_entry("linux"), 1);
    std::vector<uint8_t> page(kScreenBytes, 0);
    for (int i = 0; i < kScreenBytes; i += 2) {
        page[static_cast<size_t>(i)] = i < 160 ? 0xDF : ' ';  // the first row: upper half blocks
        page[static_cast<size_t>(i) + 1] = 0x08;
    }
    for (const bool console : {false, true}) {
        SCOPED_TRACE(console ? "Lat15's map" : "no map");
        FrameWriter writer;
        if (console) writer.set_font(font_without(kLat15Lacks));
        writer.load(25, 80);
        std::string bytes;
        writer.frame(page.data(), -1, -1, &bytes);
        const bool upper_half = bytes.find("\u2580") != std::string::npos;
        const bool full = bytes.find("\u2588") != std::string::npos;
        EXPECT_EQ(upper_half, !console);
        EXPECT_EQ(full, console);
    }
}

TEST(ConsoleFont, NoMapWhereTheTerminalIsNoVirtualConsole) {
    const int fd = open("/dev/null", O_RDWR);
    ASSERT_GE(fd, 0);
    std::vector<char32_t> font = {U'x'};
    EXPECT_FALSE(console_font_read(fd, &font));
    EXPECT_TRUE(font.empty());
    close(fd);
}
