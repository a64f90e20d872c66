// Mouse tracking on real terminal types: all-motion tracking while the
// reader runs where terminfo describes a mouse, none where it does not.
#include <gtest/gtest.h>
#include <vterm.h>

#include "tests/terminal/support/pty_session.h"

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
