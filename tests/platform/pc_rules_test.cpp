// The PC's rules every backend applies: which scan code a key gives with
// its modifiers, which byte a typed character gives, and the pages a
// printer stream makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "platform/print_pages.h"

TEST(PcKeys, EachModifierGivesItsOwnCodeAndAltWinsOverCtrlOverShift) {
    struct Case {
        const char* name;
        PcKey key;
        int modifiers;
        uint8_t scan;
    } cases[] = {
        {"F1", PcKey::kF1, 0, 59},
        {"Shift-F1", PcKey::kF1, kPcShift, 84},
        {"Ctrl-F1", PcKey::kF1, kPcCtrl, 94},
        {"Alt-F1", PcKey::kF1, kPcAlt, 104},
        {"Shift-F10", PcKey::kF10, kPcShift, 93},
        {"F11, outside the F1-F10 runs", PcKey::kF11, 0, 133},
        {"Ctrl-F12", PcKey::kF12, kPcCtrl, 138},
        {"Shift-Up is Up", PcKey::kUp, kPcShift, 72},
        {"Ctrl-PgUp", PcKey::kPgUp, kPcCtrl, 132},
        {"Ctrl-Shift-Left is Ctrl-Left", PcKey::kLeft, kPcCtrl | kPcShift, 115},
        {"Ctrl-Alt-Del is Alt-Del", PcKey::kDel, kPcCtrl | kPcAlt, 163},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pc_scan(c.key, c.modifiers), c.scan);
    }
    EXPECT_EQ(pc_function_key(12), PcKey::kF12);
}

TEST(PcKeys, ATypedCharacterGivesItsCodePage437ByteButNeverAControlCode) {
    struct Case {
        const char* name;
        char32_t code_point;
        int byte;
    } cases[] = {
        {"a letter", U'a', 'a'},
        {"e with diaeresis", U'\u00EB', 0x89},
        {"one half", U'\u00BD', 0xAB},
        {"the euro: none", U'\u20AC', -1},
        {"a heart: a control code", U'\u2665', -1},
        {"the house: 7Fh", U'\u2302', -1},
        {"a tab", U'\t', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pc_typed_byte(c.code_point), c.byte);
    }
}

TEST(PrintPages, FormFeedsEndPagesCarriageReturnsGoAndBytesBecomeTheirGlyphs) {
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::string> pages;
    } cases[] = {
        {"nothing", "", {}},
        {"one page without a form feed", "ab\r\ncd\r\n", {"ab\ncd\n"}},
        {"a form feed ends a page", "ab\r\n\fcd", {"ab\n", "cd"}},
        {"a last form feed makes no empty page", "ab\f", {"ab"}},
        {"an empty page between two form feeds", "\f\f", {"", ""}},
        {"code page 437 as UTF-8", "\xC9\xCD\xBB", {"\u2554\u2550\u2557"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(print_pages(c.stream.data(), c.stream.size()), c.pages);
    }
}
