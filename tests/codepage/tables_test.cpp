// The code pages' tables against glibc's iconv, every byte, and their
// capitals against the C library's towupper; the lower half every code
// page shares, and the choice of the one in use.
#include "codepage/tables.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>

#include <cwctype>
#include <string>
#include <vector>

#include "codepage/codepage.h"

namespace {

const std::vector<int> kCarried = {437, 737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866};

// byte in the code page name, as iconv converts it; 0 when iconv refuses it.
char32_t iconv_glyph(const char* name, uint8_t byte) {
    const iconv_t converter = iconv_open("UTF-32LE", name);
    if (converter == reinterpret_cast<iconv_t>(-1)) return 0;  // NOLINT(performance-no-int-to-ptr)
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* in_at = in;
    size_t in_left = 1;
    char* out_at = reinterpret_cast<char*>(out);
    size_t out_left = sizeof out;
    const size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || out_left != 4) return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

class CodePageTables : public ::testing::Test {
protected:
    void TearDown() override { codepage_reset(); }
};

TEST_F(CodePageTables, EveryByteIsTheGlyphIconvGivesIt) {
    ASSERT_EQ(kCodePageCount, static_cast<int>(kCarried.size()));
    for (const int number : kCarried) {
        SCOPED_TRACE(number);
        ASSERT_EQ(codepage_use(number), 1);
        const char* name = codepage_iconv_name(number);
        for (int b = 0x20; b < 0x100; ++b) {
            if (b == 0x7F) continue;
            const char32_t expected = iconv_glyph(name, static_cast<uint8_t>(b));
            // A byte iconv leaves undefined is shown blank and never found.
            EXPECT_EQ(codepage_to_unicode(static_cast<uint8_t>(b)), expected != 0 ? expected : U' ') << b;
            if (expected != 0) {
                EXPECT_EQ(codepage_from_unicode(expected), b) << b;
            }
        }
    }
}

TEST_F(CodePageTables, TheLowerHalfIsThePcsInEveryCodePage) {
    for (const int number : kCarried) {
        ASSERT_EQ(codepage_use(number), 1);
        EXPECT_EQ(codepage_to_unicode(0x00), U' ');
        EXPECT_EQ(codepage_to_unicode(0x01), U'\x263A');
        EXPECT_EQ(codepage_to_unicode(0x18), U'\x2191');
        EXPECT_EQ(codepage_to_unicode(0x19), U'\x2193');
        EXPECT_EQ(codepage_to_unicode(0x7F), U'\x2302');
        EXPECT_EQ(codepage_from_unicode(U'\x263A'), 0x01);
        EXPECT_EQ(codepage_from_unicode(U'A'), 'A');
        EXPECT_EQ(codepage_from_unicode(0), -1);
    }
}

// The bytes the reader's own screens draw with: the shades of the fill and
// the menu (B0h-B2h), the status bar's bar (B3h), the rules (C4h, CDh), the
// half blocks of the windows' edges (DCh, DFh) and the square (FEh).
TEST_F(CodePageTables, TheReadersOwnGlyphsAreTheSameBytesInEveryCodePage) {
    const uint8_t drawn[] = {0xB0, 0xB1, 0xB2, 0xB3, 0xC4, 0xCD, 0xDC, 0xDF, 0xFE};
    for (const int number : kCarried) {
        for (const uint8_t byte : drawn)
            EXPECT_EQ(codepage_glyph(number, byte), codepage_glyph(437, byte)) << number << " " << int{byte};
    }
}

TEST_F(CodePageTables, EachCapitalIsTheCLibrarysUppercase) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, nullptr);
    for (const int number : kCarried) {
        SCOPED_TRACE(number);
        ASSERT_EQ(codepage_use(number), 1);
        for (int b = 0x20; b < 0x100; ++b) {
            const char32_t glyph = codepage_to_unicode(static_cast<uint8_t>(b));
            const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(glyph), utf8));
            const int upper_byte = codepage_from_unicode(upper);
            const int expected = upper != glyph && upper_byte >= 0x20 ? upper_byte : b;
            EXPECT_EQ(codepage_capital(static_cast<uint8_t>(b)), expected) << b;
        }
    }
    freelocale(utf8);
}

TEST_F(CodePageTables, TheLettersOfEachLanguageFoldToTheirCapitals) {
    struct Case {
        int number;
        const char* small;
        const char* capital;  // as UTF-8
    };
    for (const Case& c : {Case{850, "\xC3\xA9", "\xC3\x89"}, Case{852, "\xC5\x82", "\xC5\x81"},
                          Case{866, "\xD1\x8F", "\xD0\xAF"}, Case{737, "\xCF\x83", "\xCE\xA3"},
                          Case{737, "\xCF\x82", "\xCE\xA3"}, Case{857, "\xC4\x9F", "\xC4\x9E"},
                          Case{437, "\xC3\xA9", "\xC3\x89"}}) {
        SCOPED_TRACE(c.small);
        ASSERT_EQ(codepage_use(c.number), 1);
        const auto decode = [](const char* s) {
            const auto b0 = static_cast<unsigned char>(s[0]);
            const auto b1 = static_cast<unsigned char>(s[1]);
            return static_cast<char32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
        };
        const int small = codepage_from_unicode(decode(c.small));
        const int capital = codepage_from_unicode(decode(c.capital));
        ASSERT_GE(small, 0x80);
        ASSERT_GE(capital, 0x80);
        EXPECT_EQ(codepage_capital(static_cast<uint8_t>(small)), capital);
        EXPECT_EQ(codepage_capital(static_cast<uint8_t>(capital)), capital);
    }
}

TEST_F(CodePageTables, OnlyACarriedCodePageIsChosen) {
    EXPECT_EQ(codepage_number(), 437);
    EXPECT_EQ(codepage_use(866), 1);
    EXPECT_EQ(codepage_number(), 866);
    for (const int refused : {0, 1252, 437437, -437, 28591}) {
        EXPECT_EQ(codepage_use(refused), 0) << refused;
        EXPECT_EQ(codepage_known(refused), 0) << refused;
    }
    EXPECT_EQ(codepage_number(), 866) << "a refused choice changes nothing";
    EXPECT_EQ(codepage_list(), "437, 737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866");
    EXPECT_EQ(std::string(codepage_iconv_name(850)), "IBM850");
    EXPECT_EQ(std::string(codepage_iconv_name(1252)), "");
}

}  // namespace
