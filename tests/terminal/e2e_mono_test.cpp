// Terminals without colours (a VT220, xterm in its monochrome entry): what
// the colours tell apart must still be told apart. A cell that colour shows
// as nothing (a foreground equal to its background) is a blank, and a
// search match stands out from the page it lies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

namespace {

const char* const kMonoTerminals[] = {"vt220", "xterm-mono"};

}  // namespace

TEST(MonoOnTerminal, TheMenuHidesTheShadesOfTheChoiceNotTaken) {
    for (const char* term : kMonoTerminals) {
        SCOPED_TRACE(term);
        PtySession reader(PtyOptions().with_term(term));
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_EQ(reader.text(17, 27, 3), "\xB0\xB1\xB2") << "blue on black: shown";
        EXPECT_EQ(reader.text(17, 52, 3), "\xB2\xB1\xB0");
        EXPECT_EQ(reader.text(18, 27, 3), "   ") << "black on black: nothing";
        EXPECT_EQ(reader.text(18, 52, 3), "   ");
        EXPECT_EQ(reader.text(18, 30, 22), "   Create ASCII DoX   ");
        EXPECT_TRUE(reader.cell_look(17, 35).reverse) << "the choice taken, white on blue";
        EXPECT_FALSE(reader.cell_look(18, 35).reverse) << "the other, light red on black";
        ASSERT_TRUE(reader.press(kDown));
        EXPECT_EQ(reader.text(17, 27, 3), "   ");
        EXPECT_EQ(reader.text(18, 27, 3), "\xB0\xB1\xB2");
    }
}

TEST(MonoOnTerminal, SearchMatchesStandOutFromThePage) {
    const std::string word = "viewer";
    const int first = pages_with_matches(0, word).front();
    for (const char* term : kMonoTerminals) {
        SCOPED_TRACE(term);
        PtySession reader(PtyOptions().with_term(term));
        ASSERT_TRUE(reader.wait_idle());
        ASSERT_TRUE(reader.press("\r"));
        ASSERT_TRUE(reader.press(kF1));
        ASSERT_TRUE(reader.press(word + "\r"));
        ASSERT_TRUE(reader.press("\r"));
        int matched = 0;
        for (const ScreenRun& run : highlighted_page(first, word)) {
            const bool match = run.colours == kMatch;
            matched += match ? 1 : 0;
            for (int i = 0; i < static_cast<int>(run.text.size()); ++i) {
                SCOPED_TRACE("row " + std::to_string(run.row) + " column " + std::to_string(run.column + i));
                const CellLook look = reader.cell_look(run.row, run.column + i);
                EXPECT_EQ(reader.cell_byte(run.row, run.column + i), static_cast<unsigned char>(run.text[i]));
                EXPECT_TRUE(look.reverse) << "the page and its matches are on a colour";
                EXPECT_EQ(look.underline, match);
            }
        }
        EXPECT_GT(matched, 0);
    }
}
