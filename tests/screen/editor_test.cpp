// The line editor on the headless backend: a field at interior (2, 1) of a
// window framed at (10, 5), so its first cell is screen column 12, row 6.
#include "screen/editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/keys.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"
#include "screen/window_text.h"
#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

constexpr int16_t kFieldCol = 2;
constexpr int16_t kFieldRow = 1;
constexpr int kScreenCol = 12;
constexpr int kScreenRow = 6;
constexpr uint8_t kYellowOnRed = 0x4E;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kForty = repeat("0123456789", 4);

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_system();
        window_create(&window, 10, 5, 60, 3, kBlack, kLightGrey);
        headless_on_read([this](size_t) {
            cursor_offsets.push_back(con_cursor_column() - kScreenCol);
            cursor_rows.push_back(con_cursor_row());
            cursor_shapes.push_back(con_cursor_shape());
        });
    }

    // Edits buffer (room for 100 bytes) with the keys; -1 when they ran out.
    int16_t edit(char* buffer, int16_t width, int16_t pad, const std::string& keys) {
        headless_feed(keys);
        try {
            return edit_line(&window, buffer, kFieldCol, kFieldRow, width, pad);
        } catch (const HeadlessInputExhausted&) {
            ADD_FAILURE() << "the editor wanted more keys";
            return -1;
        }
    }

    TextWindow window{};
    std::vector<int> cursor_offsets;
    std::vector<int> cursor_rows;
    std::vector<int> cursor_shapes;
};

TEST_F(EditorTest, ReturnsTheTextAndTheKeyOfEachWayOut) {
    struct Case {
        const char* name;
        std::string initial;
        int16_t width;
        int16_t pad;
        std::string keys;
        int16_t result;
        std::string text;
        uint8_t last_key;
    } cases[] = {
        {"typed into an empty text", "", 10, 0, "abc\r", 1, "abc", 13},
        {"Esc as first key", "abc", 10, 0, "\x1b", 0, "abc", 27},
        {"Esc with padding", "abc", 5, 1, "\x1b", 0, "abc  ", 27},
        {"Enter with padding", "ab", 5, 1, "\r", 1, "ab   ", 13},
        {"Esc after edits keeps the caller's text", "abc", 10, 0, "xy\b\x1b", 0, "abc", 27},
        {"a tab empties the text, also on Esc", "a\tb", 10, 0, "\x1b", 0, "", 27},
        {"byte 128, a character of the code page, is kept", "ab\x80", 10, 0, "\x1b", 0, "ab\x80", 27},
        {"byte 127 empties the text", "\x7f", 10, 0, "\r", 1, "", 13},
        {"F1 as first key", "abc", 10, 0, key(kKeyF1), 1, "abc", 159},
        {"PgDn as first key", "abc", 10, 0, key(kKeyPgDn), 1, "abc", 181},
        {"F6, the range's end, as first key", "abc", 10, 0, key(kKeyF6), 1, "abc", 164},
        {"Up as first key", "abc", 10, 0, key(kKeyUp), 1, "abc", 172},
        {"Del as first key goes on editing", "abc", 10, 0, key(kKeyDel) + "\r", 1, "bc", 13},
        {"F1 after the first key is ignored", "abc", 10, 0, "x" + key(kKeyF1) + "\r", 1, "xbc", 13},
        {"Home as first key goes on editing", "abc", 10, 0, key(kKeyHome) + "z\r", 1, "zbc", 13},
        {"typing inside the text overwrites", "abcd", 10, 0, key(kKeyRight) + "XY\r", 1, "aXYd", 13},
        {"typing at the end appends", "ab", 10, 0, key(kKeyEnd) + "cd\r", 1, "abcd", 13},
        {"Backspace removes before the cursor", "abc", 10, 0, key(kKeyRight) + key(kKeyRight) + "\b\r", 1,
         "ac", 13},
        {"Del removes under the cursor", "abc", 10, 0, key(kKeyRight) + key(kKeyDel) + "\r", 1, "ac", 13},
        {"Backspace at the start does nothing", "abc", 10, 0, "\b\r", 1, "abc", 13},
        {"Del at the end does nothing", "abc", 10, 0, key(kKeyEnd) + key(kKeyDel) + "\r", 1, "abc", 13},
        {"Left at the start does nothing", "abc", 10, 0, key(kKeyLeft) + "z\r", 1, "zbc", 13},
        {"keys outside the sets are dropped", "xyz", 10, 0, "a\t" + key(kKeyUp) + key(kKeyF2) + "\r", 1,
         "ayz", 13},
        {"a character of the code page is typed", "xyz", 10, 0, "a\xC8\r", 1, "a\xC8z", 13},
        // Typed characters whose codes are extended keys' KeyCodes: F2 (160),
        // Home (171) and Del (183) as á, ½ and ╖ of code page 437.
        {"a typed 160 is a letter, not F2", "abc", 10, 0, "\xA0\r", 1,
         "\xA0"
         "bc",
         13},
        {"a typed 171 is a letter, not Home", "abc", 10, 0, "x\xAB\r", 1,
         "x\xAB"
         "c",
         13},
        {"a typed 183 is a letter, not Del", "abc", 10, 0, "\xB7\r", 1,
         "\xB7"
         "bc",
         13},
        {"F2 itself still ends the first key", "abc", 10, 0, key(kKeyF2), 1, "abc", 160},
        {"the 33rd character replaces the 32nd", "", 32, 0, repeat("a", 32) + "b\r", 1, repeat("a", 31) + "b",
         13},
        {"End in a 40-character text types over its 32nd", kForty, 32, 0, key(kKeyEnd) + "x\r", 1,
         kForty.substr(0, 31) + "x" + kForty.substr(32), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[100];
        std::strcpy(buffer, c.initial.c_str());
        EXPECT_EQ(edit(buffer, c.width, c.pad, c.keys), c.result);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(editor_last_key(), c.last_key);
        EXPECT_EQ(headless_keys_left(), 0u);
    }
}

// Where the cursor stands when the final Enter is read.
TEST_F(EditorTest, KeepsTheCursorWithinTheTextAndTheField) {
    struct Case {
        const char* name;
        std::string initial;
        int16_t width;
        std::string keys;
        int offset;
    } cases[] = {
        {"32 characters typed: on the 32nd cell", "", 32, repeat("a", 32), 31},
        {"33 characters typed: still on the 32nd", "", 32, repeat("a", 33), 31},
        {"typing moves on", "", 10, "ab", 2},
        {"Right stops at the end of the text", "abc", 10, repeat(key(kKeyRight), 5), 3},
        {"Right stops at the last cell", "abcd", 4, repeat(key(kKeyRight), 5), 3},
        {"Left at the start", "abc", 10, key(kKeyLeft), 0},
        {"Backspace at the start", "abc", 10, "\b", 0},
        {"End of a short text", "abc", 10, key(kKeyEnd), 3},
        {"End of a 40-character text in 32 cells", kForty, 32, key(kKeyEnd), 31},
        {"Home", "abc", 10, key(kKeyEnd) + key(kKeyHome), 0},
        {"Backspace moves back", "abc", 10, key(kKeyEnd) + "\b", 2},
        {"Del stays", "abc", 10, key(kKeyRight) + key(kKeyDel), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor_offsets.clear();
        cursor_rows.clear();
        char buffer[100];
        std::strcpy(buffer, c.initial.c_str());
        edit(buffer, c.width, 0, c.keys + "\r");
        ASSERT_FALSE(cursor_offsets.empty());
        EXPECT_EQ(cursor_offsets.back(), c.offset);
        EXPECT_EQ(cursor_rows.back(), kScreenRow);
    }
}

// The field as it stands after the edit: always the text Enter returned.
TEST_F(EditorTest, ShowsTheEditedTextInTheInputColours) {
    struct Case {
        const char* name;
        std::string initial;
        int16_t width;
        std::string keys;
        std::string field;
    } cases[] = {
        {"the text, then fill", "abc", 6, "", "abc\xB0\xB0\xB0"},
        {"a character typed over the text", "abc", 6, "X", "Xbc\xB0\xB0\xB0"},
        {"Backspace at the end", "abc", 6, key(kKeyEnd) + "\b", "ab\xB0\xB0\xB0\xB0"},
        {"Del at the start", "abc", 6, key(kKeyDel), "bc\xB0\xB0\xB0\xB0"},
        {"Del in a full field", "abcd", 4, key(kKeyDel), "bcd\xB0"},
        {"Del in a text longer than the field", "abcdefgh", 4, key(kKeyDel), "bcdefgh\xB0"},
        {"Backspace in a text longer than the field", kForty, 32, key(kKeyEnd) + "\b",
         kForty.substr(0, 30) + kForty.substr(31) + "\xB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[100];
        std::strcpy(buffer, c.initial.c_str());
        edit(buffer, c.width, 0, c.keys + "\r");
        EXPECT_TRUE(screen_holds(headless_screen(), kScreenRow, kScreenCol, c.field, kYellowOnRed));
        EXPECT_EQ(std::string(buffer) + std::string(c.field.size() - std::strlen(buffer), '\xB0'), c.field);
    }
}

TEST_F(EditorTest, RestoresTheWindowAndTheCursorWhileTheFieldKeepsItsColours) {
    editor_set_input_foreground(kWhite);
    editor_set_input_background(kBlue);
    text_set_fill_char('.');
    char buffer[100] = "ab";
    edit(buffer, 4, 0, "\r");
    EXPECT_TRUE(screen_holds(headless_screen(), kScreenRow, kScreenCol, "ab..", 0x1F));
    EXPECT_EQ(window.attribute, make_attribute(kBlack, kLightGrey));
    ASSERT_EQ(cursor_shapes.size(), 1u);
    EXPECT_EQ(cursor_shapes[0], kCursorNormal);
    EXPECT_EQ(con_cursor_shape(), kCursorHidden);
    // A later write goes out in the window's own colours again.
    window_put_char(&window, 'z', 1, 2);
    EXPECT_EQ(shown_attribute(7, 11), 0x70);
}

TEST(EditorText, FindsControlCharactersButTakesTheCodePagesCharacters) {
    struct Case {
        const char* text;
        int16_t result;
    } cases[] = {{"", 0},     {" ~abc", 0}, {"a\tb", 1}, {"\x1f", 1},
                 {"\x7f", 1}, {"x\x80", 0}, {"\xff", 0}, {"\xe9t\xe9", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(has_control_chars(c.text), c.result);
    }
}

TEST(EditorText, PadsShortTextsWithBlanks) {
    struct Case {
        const char* text;
        int16_t n;
        const char* result;
    } cases[] = {{"abc", 5, "abc  "}, {"", 2, "  "}, {"abc", 3, "abc"}, {"abcde", 3, "abcde"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" to " << c.n);
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        std::strcpy(buffer, c.text);
        EXPECT_EQ(pad_with_spaces(buffer, c.n), buffer);
        EXPECT_STREQ(buffer, c.result);
    }
}

}  // namespace

// The editor tells the platform it takes typed text (a paste then arrives as
// typed characters) for exactly as long as it reads keys, whichever key ends
// it.
TEST_F(EditorTest, WantsTextWhileItReadsKeysAndNoLonger) {
    struct Case {
        const char* name;
        std::string keys;
    } cases[] = {{"Enter", "ab\r"}, {"Esc", "a\x1b"}, {"a leave key first", key(kKeyF1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        std::vector<int> wanted_at_reads;
        headless_on_read([&wanted_at_reads](size_t) {
            const std::vector<int>& calls = headless_text_wanted_calls();
            wanted_at_reads.push_back(calls.empty() ? 0 : calls.back());
        });
        char buffer[100] = "";
        edit(buffer, 10, 0, c.keys);
        EXPECT_EQ(wanted_at_reads, std::vector<int>(wanted_at_reads.size(), 1));
        EXPECT_FALSE(wanted_at_reads.empty());
        EXPECT_EQ(headless_text_wanted_calls(), (std::vector<int>{1, 0}));
    }
}
