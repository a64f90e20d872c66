// Signals from outside on a real terminal: each request to end restores the
// terminal and ends the reader as the signal would; a stop gives the
// terminal back while stopped and takes it again, redrawn, on continuing.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <vterm.h>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

TEST(SignalsOnTerminal, EndingSignalsRestoreTheTerminalAndEndTheReaderAsTheyWould) {
    struct Case {
        const char* name;
        int sig;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT},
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

// A reader in the background may not touch the terminal: "zoqdox &" stops
// before its first change of it, as a terminal program should. The shell's
// "kill %1" then sends TERM and CONT; the reader, still in the background,
// must end by the TERM (so must HUP and INT) without stopping again and
// without a byte or a setting sent to the terminal, which is not its own.
TEST(SignalsOnTerminal, AReaderStoppedInTheBackgroundEndsByARequestToEnd) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        PtySession reader(PtyOptions().started_in_background());
        ASSERT_TRUE(reader.wait_stopped());
        reader.signal(sig);
        reader.signal(SIGCONT);
        ASSERT_TRUE(reader.wait_exit(3000)) << "stopped again";
        EXPECT_EQ(reader.exit_signal(), sig);
        EXPECT_EQ(reader.output(), "");
        EXPECT_TRUE(reader.settings_restored());
    }
}

// Continued in the background (the shell's bg after a stop), the reader
// stops again before it takes the terminal back; brought to the foreground
// it takes it again, redrawn; put back in the background and stopped, a TERM
// ends it.
TEST(SignalsOnTerminal, ContinuedInTheBackgroundTheReaderWaitsForTheForeground) {
    PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.signal(SIGTSTP);
    ASSERT_TRUE(reader.wait_stopped());
    ASSERT_TRUE(reader.set_foreground(false));
    const size_t given_back = reader.output().size();
    reader.signal(SIGCONT);  // bg
    ASSERT_TRUE(reader.wait_stopped());
    EXPECT_EQ(reader.output().size(), given_back) << "nothing written from the background";
    {
        SCOPED_TRACE("stopped again in the background");
        e2e::expect_terminal_restored(reader);
    }

    ASSERT_TRUE(reader.set_foreground(true));  // fg
    reader.signal(SIGCONT);
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_TRUE(reader.alternate_screen());
    reader.expect_runs(menu_screen(1));

    reader.signal(SIGTSTP);
    ASSERT_TRUE(reader.wait_stopped());
    ASSERT_TRUE(reader.set_foreground(false));
    reader.signal(SIGTERM);  // kill %1
    reader.signal(SIGCONT);
    ASSERT_TRUE(reader.wait_exit(3000)) << "stopped again";
    EXPECT_EQ(reader.exit_signal(), SIGTERM);
    e2e::expect_terminal_restored(reader);
    EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox");
}
