// The tools name the encoding of an input that is not UTF-8, once, with the
// iconv that converts it; UTF-8 gone wrong and a stray byte are left to
// the per-byte faults; ANSI art written in UTF-8 is told from code page
// bytes.
#include "tools/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "codepage/codepage.h"

namespace {

std::string utf16le(const std::string& ascii, bool mark) {
    std::string out = mark ? "\xFF\xFE" : "";
    for (const char c : ascii) out += std::string(1, c) + '\0';
    return out;
}

TEST(Encoding, NamesWhatATextIsWrittenIn) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* iconv;  // "" when nothing is to be named
    } cases[] = {
        {"UTF-16 with its mark, as Notepad saves it", utf16le("Caf\xE9 au lait\r\n", true), "UTF-16"},
        {"UTF-16 little-endian without a mark", utf16le("The manual of the garden\n", false), "UTF-16LE"},
        {"UTF-16 big-endian without a mark", std::string("\0T\0h\0e\0 \0e\0n\0d", 14), "UTF-16BE"},
        {"Latin-1 French", "Caf\xE9 cr\xE8me, l'\xE9t\xE9 dernier \xE0 Paris\n", "WINDOWS-1252"},
        {"Windows-1252 quotes and accents", "\x93Voil\xE0\x94 dit-il, \xE9mu\n", "WINDOWS-1252"},
        {"code page 437 letters and a frame", "\xDA\xC4\xC4\xBF\n\xB3 \x82t\x82 \xB3\n\xC0\xC4\xC4\xD9\n",
         "IBM437"},
        {"code page 850 capitals",
         "L'\xD2TRE et le N\xC7"
         "ANT, \xB7 PROPOS\n",
         "IBM850"},
        {"UTF-8 is UTF-8", "Caf\xC3\xA9 \xE2\x94\x82\n", ""},
        {"ASCII is UTF-8", "plain text\n", ""},
        {"one stray byte in ASCII", "a typo\xE9 here\n", ""},
        {"UTF-8 cut off", "ab\xE2\x94", ""},
        {"an overlong sequence", "a\xC0\xAF and so on", ""},
        {"a surrogate", "\xED\xA0\x80", ""},
        {"UTF-8 with a stray byte", "caf\xC3\xA9 and \xE9t\xE9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodingGuess guess;
        const int named = encoding_guess(c.bytes, guess);
        EXPECT_EQ(named, c.iconv[0] != '\0' ? 1 : 0);
        if (named == 1) {
            EXPECT_EQ(guess.iconv, c.iconv) << guess.name;
        }
    }
}

TEST(Encoding, TheCodePageInUseIsACandidate) {
    ASSERT_EQ(codepage_use(866), 1);
    EncodingGuess guess;
    // "Документация описывает" in code page 866.
    EXPECT_EQ(
        encoding_guess(
            "\x84\xAE\xAA\xE3\xAC\xA5\xAD\xE2\xA0\xE6\xA8\xEF \xAE\xAF\xA8\xE1\xEB\xA2\xA0\xA5\xE2\n", guess),
        1);
    EXPECT_EQ(guess.iconv, "CP866");
    codepage_reset();
}

TEST(Encoding, TellsUtf8InsideCodePageBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        int utf8;
    } cases[] = {
        {"toilet's blocks in UTF-8", "\x1B[31m\xE2\x96\x88\xE2\x96\x88\x1B[0m\r\n", 1},
        {"two accented letters", "Caf\xC3\xA9 cr\xC3\xA8me\r\n", 1},
        {"code page 437 blocks", "\x1B[31m\xDB\xDB\xB0\xB1\x1B[0m\r\n", 0},
        {"one pair that happens to be UTF-8 (\xC2\xB1 is \xE2\x94\xAC\xE2\x96\x92)", "\xC2\xB1 and \xDB", 0},
        {"one pair alone", "\xDB\xB0", 0},
        {"ASCII art", "\x1B[1m+--+\x1B[0m", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoding_is_utf8_text(c.bytes), c.utf8);
    }
}

TEST(Encoding, CountsInWords) {
    EXPECT_EQ(encoding_count(1, "byte"), "1 byte");
    EXPECT_EQ(encoding_count(0, "row"), "0 rows");
    EXPECT_EQ(encoding_count(4691, "error"), "4691 errors");
}

}  // namespace
