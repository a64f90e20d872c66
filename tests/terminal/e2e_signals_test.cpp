// Signals from outside on a real terminal: each request to end restores the
// terminal and ends the reader as the signal would; a stop gives the
// terminal back while stopped and takes it again, redrawn, on continuing.
#include <gtest/gtest.h>
#include <signal.h>
#include <vterm.h>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

TEST(SignalsOnTerminal, EndingSignalsRestoreTheTerminalAndEndTheReaderAsTheyWould) {
    struct Case {
        const char* name;
        int sig;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT},
                 {"SIGSEGV", SIGSEGV}, {"SIGABRT", SIGABRT}, {"SIGBUS", SIGBUS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
        ASSERT_TRUE(reader.wait_idle());
        ASSERT_EQ(reader.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
        reader.signal(c.sig);
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_signal(), c.sig);
        e2e::expect_terminal_restored(reader);
        EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox") << "the normal screen is back";
    }
}

TEST(SignalsOnTerminal, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.signal(SIGTSTP);
    ASSERT_TRUE(reader.wait_stopped());
    e2e::expect_terminal_restored(reader);
    EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox");

    reader.signal(SIGCONT);
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_TRUE(reader.alternate_screen());
    EXPECT_EQ(reader.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
    EXPECT_FALSE(reader.settings_restored()) << "raw mode again";
    reader.expect_runs(menu_screen(1));
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.expect_runs(menu_screen(0));
}
