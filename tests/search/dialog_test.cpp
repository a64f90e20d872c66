// The search dialog on the headless backend. The box covers screen columns
// 22-59, rows 10-16; its field starts at column 25, row 12, and its choice at
// column 37, row 15, with the cursor at column 44.
#include "search/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keys.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/editor.h"
#include "screen/window_text.h"
#include "tests/support/golden.h"
#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

constexpr uint8_t kBox = 0x70;         // black on light grey
constexpr uint8_t kHighlight = 0x1E;   // yellow on blue
constexpr uint8_t kCursorCell = 0x7E;  // yellow on light grey

struct Read {
    ScreenBytes screen;
    int row;  // of the cursor
    int column;
    int shape;
};

class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_system();
        // A screen to come back: every cell different from its neighbours.
        for (int16_t i = 0; i < 2000; ++i)
            cell_store(i, static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i % 128));
        headless_on_read([this](size_t) {
            reads.push_back({headless_screen(), con_cursor_row(), con_cursor_column(), con_cursor_shape()});
        });
    }

    int16_t run(const std::string& keys) {
        reads.clear();
        headless_feed(keys);
        try {
            return search_dialog();
        } catch (const HeadlessInputExhausted&) {
            ADD_FAILURE() << "the dialog wanted more keys";
            return -1;
        }
    }

    std::vector<Read> reads;
};

::testing::AssertionResult choice_shows(const ScreenBytes& screen, bool sensitive) {
    auto r = sensitive ? screen_holds(screen, 15, 37, "YES", kHighlight)
                       : screen_holds(screen, 15, 37, "yes", kBox);
    if (!r) return r;
    r = sensitive ? screen_holds(screen, 15, 42, "no", kBox) : screen_holds(screen, 15, 42, "NO", kHighlight);
    if (!r) return r;
    return screen_holds(screen, 15, 44, " ", kCursorCell);
}

TEST_F(SearchDialogTest, DrawsItsBoxOverThePageAndPutsThePageBack) {
    const ScreenBytes before = headless_screen();
    const size_t blocks = headless_live_blocks();
    EXPECT_EQ(run("\x1b"), 0);
    ASSERT_EQ(reads.size(), 1u);
    const ScreenBytes& box = reads[0].screen;
    const std::string blanks(38, ' ');
    EXPECT_TRUE(screen_holds(box, 10, 22, std::string(38, '\xDF'), 0x7F));
    EXPECT_TRUE(screen_holds(box, 11, 22, "   Enter text string to search for:   ", kBox));
    EXPECT_TRUE(screen_holds(box, 12, 22, "   ", kBox));
    EXPECT_TRUE(screen_holds(box, 12, 25, std::string(32, '\xB0'), kHighlight));
    EXPECT_TRUE(screen_holds(box, 12, 57, "   ", kBox));
    EXPECT_TRUE(screen_holds(box, 13, 22, blanks, kBox));
    EXPECT_TRUE(screen_holds(box, 14, 22, "        Case-sensitive search?        ", kBox));
    EXPECT_TRUE(screen_holds(box, 15, 22, std::string(15, ' ') + "yes  ", kBox));
    EXPECT_TRUE(choice_shows(box, false));
    EXPECT_TRUE(screen_holds(box, 15, 45, std::string(15, ' '), kBox));
    EXPECT_TRUE(screen_holds(box, 16, 22, std::string(38, '\xDC'), 0x78));
    // The frame columns beside the edges are not drawn.
    EXPECT_EQ(box[((10 - 1) * 80 + 20) * 2], before[((10 - 1) * 80 + 20) * 2]);
    EXPECT_EQ(box[((16 - 1) * 80 + 59) * 2], before[((16 - 1) * 80 + 59) * 2]);
    EXPECT_EQ(reads[0].column, 25);
    EXPECT_EQ(reads[0].row, 12);
    EXPECT_EQ(editor_input_background(), kBlue);
    EXPECT_EQ(text_fill_char(), 176);
    EXPECT_TRUE(headless_screen() == before);
    EXPECT_EQ(headless_live_blocks(), blocks);
}

TEST_F(SearchDialogTest, LeavesTheFieldOnlyForATextWithAVisibleCharacter) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {{"empty", "", false},
                 {"blanks only", "   ", false},
                 {"a blank and a letter", " a", true},
                 {"a tilde", "~", true},
                 {"an exclamation mark", "!", true},
                 // Letters of the code page alone (Я and я of 866, as 437's É and é).
                 {"letters above 127 only", "\x90\x82", true},
                 {"no-break spaces only", "\xFF\xFF", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search_module_reset();
        // Enter, then Esc: back from the choice to the field, or out of the field.
        EXPECT_EQ(run(c.text + "\r\x1b" + (c.valid ? "\x1b" : "")), 0);
        ASSERT_GT(reads.size(), c.text.size() + 1);
        const Read& after_enter = reads[c.text.size() + 1];
        EXPECT_EQ(after_enter.row, c.valid ? 15 : 12);
        EXPECT_EQ(after_enter.column, c.valid ? 44 : 25);
        // Kept in the field without a word: the box as it was before Enter.
        if (!c.valid) {
            EXPECT_TRUE(same_screen(after_enter.screen, reads[c.text.size()].screen));
        }
        EXPECT_EQ(std::string(search_input()), c.text);
        EXPECT_STREQ(search_pattern(), "");
    }
}

TEST_F(SearchDialogTest, EndsEachPathWithItsTextPatternAndOption) {
    const std::string full = "abcdefghijklmnopqrstuvwxyz0123456";
    struct Case {
        const char* name;
        std::string keys;
        int16_t result;
        std::string input;
        std::string pattern;
        int16_t sensitive;
    } cases[] = {
        {"accepted, case ignored", "aB c1!z\r\r", 1, "aB c1!z", "AB C1!Z", 0},
        {"accepted, case matched", "aB c\r \r", 1, "aB c", "aB c", 1},
        {"Esc in the field cancels", "ab\x1b", 0, "", "", 0},
        {"Esc in the choice goes back to the field",
         "ab\r\x1b"
         "cd\r\r",
         1, "cd", "CD", 0},
        {"cancel keeps the toggled option", "ab\r \x1b\x1b", 0, "ab", "", 1},
        {"an extended key toggles twice", "ab\r" + key(kKeyUp) + "\r", 1, "ab", "AB", 0},
        {"32 characters fill the field", full.substr(0, 32) + "\r\r", 1, full.substr(0, 32),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0},
        {"a 33rd character replaces the 32nd", full + "\r\r", 1, full.substr(0, 31) + "6",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012346", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search_module_reset();
        EXPECT_EQ(run(c.keys), c.result);
        EXPECT_EQ(std::string(search_input()), c.input);
        EXPECT_EQ(std::string(search_pattern()), c.pattern);
        EXPECT_EQ(case_sensitive(), c.sensitive);
        EXPECT_EQ(headless_keys_left(), 0u);
    }
}

TEST_F(SearchDialogTest, TogglesTheChoiceOnEveryKeyByte) {
    // Reads 3.. are in the choice: before "x", before the 0 and before the
    // scan code of Up, before Enter.
    EXPECT_EQ(run("ab\rx" + key(kKeyUp) + "\r"), 1);
    ASSERT_EQ(reads.size(), 7u);
    const bool expected[] = {false, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "read " << i + 3);
        EXPECT_TRUE(choice_shows(reads[i + 3].screen, expected[i]));
        EXPECT_EQ(reads[i + 3].column, 44);
        EXPECT_EQ(reads[i + 3].row, 15);
        EXPECT_EQ(reads[i + 3].shape, kCursorNormal);
    }
    EXPECT_EQ(con_cursor_shape(), kCursorHidden);
    EXPECT_EQ(case_sensitive(), 1);
    EXPECT_STREQ(search_pattern(), "ab");
}

TEST_F(SearchDialogTest, StartsFromThePreviousTextAndOptionUntilForgotten) {
    EXPECT_EQ(run("Ab c\r \r"), 1);
    EXPECT_EQ(run("\x1b"), 0);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(screen_holds(reads[0].screen, 12, 25, "Ab c" + std::string(28, '\xB0'), kHighlight));
    EXPECT_TRUE(choice_shows(reads[0].screen, true));
    EXPECT_STREQ(search_pattern(), "Ab c");

    search_forget();
    EXPECT_EQ(run("\x1b"), 0);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(screen_holds(reads[0].screen, 12, 25, std::string(32, '\xB0'), kHighlight));
    EXPECT_TRUE(choice_shows(reads[0].screen, false));
}

}  // namespace
