// Key sets with ranges, and the filtered reader over the DOS character stream.
#include "input/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/headless/headless.h"
#include "tests/support/keys.h"
#include "tests/support/system.h"

TEST(KeyInSet, GivesThePositionOfTheAdmittingByteOrZero) {
    struct Case {
        const char* set;
        int key;  // a byte; 128..255 count as -128..-1
        int16_t position;
    } cases[] = {
        // The empty set admits nothing.
        {"", 'a', 0},
        {"", 0, 0},
        {"", 255, 0},
        // Both ends match as plain bytes, the dots by lying inside the range.
        {" ..~", ' ', 1},
        {" ..~", '~', 4},
        {" ..~", '.', 2},
        {" ..~", 'A', 2},
        {" ..~", 127, 0},
        {" ..~", 200, 0},
        {";..@HIPQ", 60, 2},
        {";..@HIPQ", 59, 1},
        {";..@HIPQ", 64, 4},
        {";..@HIPQ", 65, 0},
        {";..@HIPQ", 72, 5},
        {";..@HIPQ", 81, 8},
        // '.' outside a range, and a final pair of dots listing the dot itself.
        {"a..z", '.', 0},
        {"a..z", 'm', 2},
        {"a..", '.', 2},
        {"a..", 'a', 1},
        {"a..", 'b', 0},
        {"A..B", 'A', 1},
        {"A..B", 'B', 4},
        {"A..B", '.', 0},
        {"A..B", 'C', 0},
        {"A..B", '@', 0},
        // Chained ranges share their middle end.
        {"a..c..e", 'b', 2},
        {"a..c..e", 'c', 4},
        {"a..c..e", 'd', 5},
        {"a..c..e", 'e', 7},
        {"a..c..e", 'f', 0},
        {"0..9A..F", '5', 2},
        {"0..9A..F", 'A', 5},
        {"0..9A..F", 'B', 6},
        {"0..9A..F", ':', 0},
        // Signed comparison: a printable range never admits 128 or more; a
        // range with a high end spans across 0.
        {"!..~", 179, 0},
        {"!..~", ' ', 0},
        {"!..~", '!', 1},
        {"a..\xC8", 'b', 0},
        {"a..\xC8", 0xC8, 4},
        {"\xF0..0", ' ', 2},
        {"\xF0..0", 0xFF, 2},
        {"\xF0..0", 'A', 0},
        {"\xF0..0", 0xE0, 0},
        {"\x80..\x7F", 0xFF, 2},
        {"\x80..\x7F", 'a', 2},
        {"\x80..\x7F", 0x80, 1},
        // The line editor's set: plain members before a range.
        {"\r\b\x1bS ..~", '\r', 1},
        {"\r\b\x1bS ..~", 'S', 4},
        {"\r\b\x1bS ..~", 'x', 6},
        {"\r\b\x1bS ..~", 127, 0},
        // A set that begins with dots has nothing in front of the range: its
        // bytes are plain members.
        {"..a", '.', 1},
        {"..a", 'a', 3},
        {"..a", '0', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set \"" << c.set << "\", key " << c.key);
        EXPECT_EQ(key_in_set(static_cast<int8_t>(static_cast<uint8_t>(c.key)), c.set), c.position);
    }
}

// Only a..z fold: the neighbours of both ranges and the code page 437
// letters (as bytes and as the negative chars of a line) stay as they are.
TEST(KeyUpcase, FoldsOnlyTheLettersAToZ) {
    const std::pair<int, int> cases[] = {{'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'`', '`'},
                                         {'{', '{'}, {'A', 'A'}, {'Z', 'Z'}, {'@', '@'},
                                         {'1', '1'}, {132, 132}, {160, 160}, {-124, -124}};
    for (const auto& [key, folded] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(key_upcase(key), folded);
    }
}

TEST(ReadKeyInSets, ReturnsTheFirstAdmittedKeyAndDropsTheRest) {
    struct Case {
        const char* name;
        std::string input;
        const char* normal;
        const char* extended;
        int16_t upcase;
        KeyCode key;
        size_t left;  // characters still unread afterwards
    } cases[] = {
        {"an ordinary key", "\r", "\r\x1b", "HP", 1, 13, 0},
        {"unlisted keys before it are dropped", "xy \x1b!", "\r\x1b", "HP", 1, 27, 1},
        {"an extended key is 100 + its scan code", extended_key('P'), "\r\x1b", "HP", 1, 180, 0},
        {"a dropped extended key loses both bytes", extended_key('Q') + "\r", "Q\r", "HP", 0, 13, 0},
        {"the empty extended set drops every extended key", extended_key(';') + extended_key('H') + "\x1b",
         " \x1b", "", 0, 27, 0},
        {"the scan code is tested, not 100 + it", extended_key('P') + "\r", "\r", "\xB4", 0, 13, 0},
        {"shift-tab is 115 when admitted", extended_key(0x0F), "s", "\x0F", 0, 115, 0},
        {"an ordinary 159 is not F1 but has its number", "\x9F", "\x9F", ";", 0, 159, 0},
        {"upcase turns q into Q", "q", "Q", "", 1, 81, 0},
        {"without upcase q is dropped", "qQ", "Q", "", 0, 81, 0},
        {"upcase never touches 132", "\x84\r", "d\r", "", 1, 13, 0},
        {"upcase leaves the byte after z", "{\r", "[\r", "", 1, 13, 0},
        {"upcase leaves the byte before a", "`\r", "@\r", "", 1, 13, 0},
        {"upcase does not lower capitals", "A", "A", "", 1, 65, 0},
        {"a range in the normal set", "\xB3\x7F!", "\r\b\x1bS ..~", "", 0, 33, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        headless_feed(c.input);
        KeyCode key = 0;
        try {
            key = read_key_in_sets(c.normal, c.extended, c.upcase);
        } catch (const HeadlessInputExhausted&) {
            ADD_FAILURE() << "every key was dropped";
            continue;
        }
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(headless_keys_left(), c.left);
    }
}

TEST(ReadKeyInSets, WaitsWhileNoKeyIsAdmitted) {
    fresh_system();
    headless_feed("ab" + extended_key('Q'));
    EXPECT_THROW(read_key_in_sets("\r", "HP", 1), HeadlessInputExhausted);
    EXPECT_EQ(headless_keys_left(), 0u);
}
