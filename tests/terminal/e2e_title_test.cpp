// The terminal's title names the reader while it runs, only where the
// terminal's entry gives the earlier title back; elsewhere it is not set.
#include <gtest/gtest.h>

#include <string>

#include "platform/identity.h"
#include "tests/terminal/support/pty_session.h"

TEST(TerminalTitle, SetOnlyWhereTheEntryGivesTheEarlierTitleBack) {
    struct Case {
        const char* term;
        bool titled;        // the title is set while the reader runs
        const char* after;  // the title libvterm shows after the exit
    } cases[] = {
        // smcup saves the title (CSI 22;0;0t) and rmcup restores it: the
        // restore is the terminal's, and libvterm keeps no title stack.
        {"xterm-256color", true, kIdentityTitle},
        // tsl/fsl would set it, but dsl only sets an empty title: the
        // title tmux (or rxvt) had would not come back, so it is left alone.
        {"tmux", false, ""},
        {"tmux-256color", false, ""},
        {"rxvt-unicode", false, ""},
        // Neither: the title is left alone.
        {"screen", false, ""},
        {"linux", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        PtySession reader(PtyOptions().with_term(c.term));
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_EQ(reader.title(), c.titled ? kIdentityTitle : "");
        ASSERT_TRUE(reader.press("\x1b"));
        reader.send(" ");
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.title(), c.after);
        EXPECT_EQ(reader.titles_set(), c.titled ? (c.after[0] == '\0' ? 2 : 1) : 0);
    }
}
