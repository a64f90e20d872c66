// Terminals whose terminfo strings carry delays ("$<5>" in the VT100's cursor
// motion, "$<2>" in its attribute reset): only tputs understands them, so the
// strings the backend writes by hand when leaving must not show them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "tests/terminal/support/pty_session.h"

namespace {

// The first row that shows "$<", or 0.
int row_showing_delay(const PtySession& reader) {
    for (int row = 1; row <= reader.rows(); ++row)
        if (reader.row_text(row).find("$<") != std::string::npos) return row;
    return 0;
}

}  // namespace

TEST(DelaysOnTerminal, NoWayOutLeavesADelayOnTheScreen) {
    struct Case {
        const char* name;
        const char* term;
        bool blocked_export;  // a directory named ASCII.DOX: the fatal exit
        int sig;              // 0: leave by the keys
    } cases[] = {
        {"the farewell line on a VT100", "vt100", false, 0},
        {"the fatal exit on a VT100", "vt100", true, 0},
        {"a crash on a VT100", "vt100", false, SIGSEGV},
        {"the farewell line on a VT102", "vt102", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession reader(PtyOptions().with_term(c.term));
        if (c.blocked_export) {
            ASSERT_EQ(mkdir((reader.directory() + "/ASCII.DOX").c_str(), 0755), 0);
        }
        ASSERT_TRUE(reader.wait_idle());
        if (c.sig != 0) {
            reader.signal(c.sig);
        } else if (c.blocked_export) {
            ASSERT_TRUE(reader.press("\x1b[B"));
            reader.send("\r");
        } else {
            ASSERT_TRUE(reader.press("\x1b"));
            reader.send(" ");
        }
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(row_showing_delay(reader), 0) << reader.row_text(row_showing_delay(reader));
        EXPECT_TRUE(reader.settings_restored());
    }
}
