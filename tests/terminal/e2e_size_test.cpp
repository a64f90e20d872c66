// The terminal's size: a terminal too small gets a message naming the size
// needed and the size it has, and the reader goes on, its state intact, as
// soon as the terminal is large enough; every change of size redraws.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/pty_session.h"

namespace {

bool shows(const PtySession& reader, const std::string& text) {
    for (int row = 1; row <= reader.rows(); ++row)
        if (reader.row_text(row).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(SizeOnTerminal, TooSmallAtStartShowsTheSizesThenTheMenu) {
    struct Case {
        int columns, rows;
        const char* has;
    } cases[] = {{80, 24, "80x24"}, {79, 25, "79x25"}, {60, 20, "60x20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.has);
        PtySession reader(PtyOptions().with_size(c.columns, c.rows));
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_TRUE(shows(reader, "80x25"));
        EXPECT_TRUE(shows(reader, c.has));
        reader.resize(80, 25);
        ASSERT_TRUE(reader.wait_idle());
        reader.expect_runs(menu_screen(0));
    }
}

TEST(SizeOnTerminal, StateStaysWhileTooSmallAndKeysWaitForTheScreen) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.resize(80, 24);
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_TRUE(shows(reader, "80x24"));
    ASSERT_TRUE(reader.press("\x1b[B")) << "a key pressed on the message does nothing";
    ASSERT_TRUE(reader.press("\x1b")) << "not even Esc";
    EXPECT_TRUE(reader.running());
    reader.resize(80, 25);
    ASSERT_TRUE(reader.wait_idle());
    reader.expect_runs(menu_screen(1));
    EXPECT_FALSE(shows(reader, "80x24"));
}

TEST(SizeOnTerminal, EveryChangeOfSizeRedrawsTheScreen) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    const struct { int columns, rows; } sizes[] = {{100, 30}, {90, 25}, {80, 26}, {80, 25}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.columns << "x" << size.rows);
        reader.resize(size.columns, size.rows);
        ASSERT_TRUE(reader.wait_idle());
        reader.expect_runs(menu_screen(0));
        for (int row = 1; row <= size.rows; ++row)
            EXPECT_EQ(reader.text(row, 81, size.columns - 80),
                      std::string(static_cast<size_t>(size.columns - 80), ' '));
    }
}
