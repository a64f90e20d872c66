// The mouse on real terminal types: all-motion tracking while the reader
// runs where terminfo describes a mouse, none where it does not; in the
// viewer each wheel notch scrolls a line and any vertical motion between two
// polls one line.
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>
#include <vector>

#include "tests/terminal/support/pty_session.h"

namespace {

// The viewer's text area, rows 4-25.
std::vector<std::string> page_rows(const PtySession& reader) {
    std::vector<std::string> rows;
    for (int row = 4; row <= 25; ++row) rows.push_back(reader.row_text(row));
    return rows;
}

// The page shows the first page moved on by lines.
void expect_scrolled(const std::vector<std::string>& now, const std::vector<std::string>& first, int lines) {
    for (size_t i = 0; i + static_cast<size_t>(lines) < first.size(); ++i)
        EXPECT_EQ(now[i], first[i + static_cast<size_t>(lines)]) << "row " << i + 4;
}

std::string wheel(bool down, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += down ? "\x1b[<65;40;10M" : "\x1b[<64;40;10M";
    return bytes;
}

}  // namespace

TEST(MouseOnTerminal, TrackingFollowsTerminfoAndEndsWithTheReader) {
    struct Case {
        const char* term;
        int while_running;
    } cases[] = {{"xterm-256color", VTERM_PROP_MOUSE_MOVE},
                 {"tmux-256color", VTERM_PROP_MOUSE_MOVE},
                 {"vt220", VTERM_PROP_MOUSE_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        PtySession reader(PtyOptions().with_term(c.term));
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_EQ(reader.mouse_mode(), c.while_running);
        ASSERT_TRUE(reader.press("\x1b"));
        reader.send("q");
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_status(), 0);
        EXPECT_EQ(reader.mouse_mode(), VTERM_PROP_MOUSE_NONE);
    }
}

TEST(MouseOnTerminal, WheelNotchesAndMotionScrollTheViewer) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    const std::vector<std::string> first = page_rows(reader);
    struct Step {
        const char* name;
        std::string bytes;
        int lines;  // from the first page
    } steps[] = {
        {"one notch down", wheel(true, 1), 1},
        {"a burst of three notches, three lines", wheel(true, 3), 4},
        {"one notch up", wheel(false, 1), 3},
        {"motion towards the user, six rows, one line", "\x1b[<35;40;10M\x1b[<35;40;16M", 4},
        {"motion away from the user", "\x1b[<35;40;3M", 3},
        {"sideways motion, nothing", "\x1b[<35;75;3M", 3},
        {"a click, nothing", "\x1b[<0;75;3M\x1b[<0;75;3m", 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(reader.press(s.bytes));
        expect_scrolled(page_rows(reader), first, s.lines);
    }
}

TEST(MouseOnTerminal, MotionInTheMenuIsReadByTheViewersFirstPoll) {
    PtySession still;
    ASSERT_TRUE(still.wait_idle());
    ASSERT_TRUE(still.press("\r"));
    PtySession moved;
    ASSERT_TRUE(moved.wait_idle());
    ASSERT_TRUE(moved.press("\x1b[<35;40;10M\x1b[<35;40;12M"));
    ASSERT_TRUE(moved.press("\r"));
    expect_scrolled(page_rows(moved), page_rows(still), 1);
}
