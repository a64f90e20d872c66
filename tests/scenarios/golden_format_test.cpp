// The golden-screen format must give back every byte it was made from, and a
// comparison must name the cells that differ.
#include "tests/support/golden_format.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/golden.h"

namespace {

ScreenBytes every_byte_screen() {
    ScreenBytes screen(4000);
    std::mt19937 random(437);
    for (size_t i = 0; i < screen.size(); i += 2) {
        screen[i] = static_cast<uint8_t>((i / 2) % 256);  // every character, 00h and FFh included
        screen[i + 1] = static_cast<uint8_t>(random() % 7 == 0 ? random() : 0x1E);
    }
    return screen;
}

}  // namespace

TEST(GoldenFormat, ReadsBackEveryCharacterAndAttribute) {
    const ScreenBytes screen = every_byte_screen();
    ScreenBytes back;
    std::string error;
    ASSERT_EQ(golden_parse(golden_format(screen), back, error), 1) << error;
    EXPECT_EQ(back, screen);
}

TEST(GoldenFormat, RejectsDamagedFiles) {
    const std::string good = golden_format(every_byte_screen());
    struct Case {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"glyph row without its closing bar", "|\n02 |", "\n02 |"},
        {"colour runs with a gap", "\n01 1-", "\n01 2-"},
        {"a row missing", "\n25 |", "\nXX |"},
        {"glyph not in code page 437", "|\n02 |", "\xE2\x82\xAC|\n02 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        ScreenBytes back;
        std::string error;
        EXPECT_EQ(golden_parse(text, back, error), 0);
        EXPECT_FALSE(error.empty());
    }
}

TEST(GoldenFormat, DigestIsSha256) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex(std::string(1000, 'a')),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}
