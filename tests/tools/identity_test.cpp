// The identity texts in code page 437: what converts, what is refused and
// where, the farewell's colour codes, the export's name, and the columns.
#include <gtest/gtest.h>

#include <string>

#include "tools/identity/identity_text.h"

TEST(IdentityText, ConvertsWhatCodePage437ShowsAndNamesWhatItCannot) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp437;  // when converted
        int column;         // of the fault, 0 when converted
        const char* message;
    } cases[] = {
        {"ASCII as it is", "Guide \"A\\B\"", "Guide \"A\\B\"", 0, ""},
        {"accents", "Widget-Handbuch f\u00fcr Autoren", "Widget-Handbuch f\x81r Autoren", 0, ""},
        {"French", "\u00e0 bient\u00f4t, \u00e9t\u00e9", "\x85 bient\x93t, \x82t\x82", 0, ""},
        {"glyphs of the control codes", "\u263a\u2302", "\x01\x7f", 0, ""},
        {"box drawing and Greek", "\u2554\u03b1\u00df", "\xc9\xe0\xe1", 0, ""},
        {"typographic apostrophe", "Merci d\u2019avoir lu", "", 8,
         "`\u2019` U+2019 RIGHT SINGLE QUOTATION MARK is not in code page 437"},
        {"counted in characters", "\u00fc\u00fc\u0174", "", 3,
         "`\u0174` U+0174 LATIN CAPITAL LETTER W WITH CIRCUMFLEX is not in code page 437"},
        {"a tab", "A\tB", "", 2, "the control character U+0009"},
        {"DEL", "A\x7f", "", 2, "the control character U+007F"},
        {"not UTF-8", "ab\xff", "", 3, "the bytes here are not UTF-8"},
        {"cut off", "ab\xc3", "", 3, "the bytes here are not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cp437 = "stale";
        IdentityFault fault;
        const int converted = identity_to_cp437(c.utf8, cp437, fault);
        if (c.column == 0) {
            ASSERT_EQ(converted, 1) << fault.message;
            EXPECT_EQ(cp437, c.cp437);
        } else {
            ASSERT_EQ(converted, 0);
            EXPECT_EQ(fault.column, c.column);
            EXPECT_NE(fault.message.find(c.message), std::string::npos) << fault.message;
        }
    }
}

TEST(IdentityText, ChecksTheFarewellsColourCodesAndTheExportName) {
    struct Case {
        const char* name;
        int (*check)(const std::string&, IdentityFault&);
        std::string cp437;
        int column;  // of the fault, 0 when accepted
        const char* message;
    } cases[] = {
        {"colours 00 to 16", identity_check_markup, "|00a|15b|16c", 0, ""},
        {"one digit", identity_check_markup, "|14Hello |7x", 10, "\"|\" must be followed by two digits"},
        {"colour 17", identity_check_markup, "|14Hello|17x", 9, "colour 17 does not exist"},
        {"at the end", identity_check_markup, "Bye|0", 4, "\"|\" must be followed by two digits"},
        {"after accents, in characters", identity_check_markup, "\x85 bient\x93t |x", 11, "two digits"},
        {"a plain name", identity_check_file_name, "G\x9aIDE.TXT", 0, ""},
        {"a folder", identity_check_file_name, "out/DOCS.TXT", 4, "a plain file name"},
        {"a colour code", identity_check_file_name, "\x8e|B.TXT", 2, "colour markup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdentityFault fault;
        const int accepted = c.check(c.cp437, fault);
        EXPECT_EQ(accepted, c.column == 0 ? 1 : 0);
        if (c.column == 0) continue;
        EXPECT_EQ(fault.column, c.column);
        EXPECT_NE(fault.message.find(c.message), std::string::npos) << fault.message;
    }
}

TEST(IdentityText, ColumnsAreCharactersAndColourCodesTakeNone) {
    EXPECT_EQ(identity_columns("Gr\x81\xe1"
                               "e",
                               false),
              5);
    EXPECT_EQ(identity_columns("|14Gr\x81\xe1"
                               "e|07!",
                               true),
              6);
    EXPECT_EQ(identity_columns("|14Gr\x81\xe1"
                               "e|07!",
                               false),
              12);
}
