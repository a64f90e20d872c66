// The keypad's transmit mode (terminfo's smkx), in which the terminal sends
// the key strings its entry lists: on while the reader has the terminal, off
// whenever it gives the terminal back, on again when it takes it back.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/terminal/terminfo.h"
#include "tests/terminal/support/pty_session.h"

namespace {

// 1 when the last of the two strings in output is on, 0 when it is off, -1
// when neither was written.
int keypad_transmit(const std::string& output) {
    const std::string& on = terminfo_entry().smkx;
    const std::string& off = terminfo_entry().rmkx;
    const size_t last_on = output.rfind(on);
    const size_t last_off = output.rfind(off);
    if (last_on == std::string::npos && last_off == std::string::npos) return -1;
    if (last_off == std::string::npos) return 1;
    if (last_on == std::string::npos) return 0;
    return last_on > last_off ? 1 : 0;
}

}  // namespace

TEST(KeypadOnTerminal, TransmitModeFollowsWhoHasTheTerminal) {
    ASSERT_EQ(terminfo_use_entry("xterm-256color"), 1);
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_EQ(keypad_transmit(reader.output()), 1) << "at the start";

    reader.signal(SIGTSTP);
    ASSERT_TRUE(reader.wait_stopped());
    EXPECT_EQ(keypad_transmit(reader.output()), 0) << "while stopped";

    reader.signal(SIGCONT);
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_EQ(keypad_transmit(reader.output()), 1) << "after continuing";

    ASSERT_TRUE(reader.press("\x1b"));
    reader.send(" ");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(keypad_transmit(reader.output()), 0) << "after the end";
}
