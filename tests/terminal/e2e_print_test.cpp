// Printing from the viewer on a real terminal to a private print server:
// the captured job equals the byte stream built from the manual, Ctrl-X
// stops it after the line during which it was found, keys read by the
// printing are lost to the viewer, and a printer that is not ready gets its
// message box with a beep and no job.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/status_bars.h"
#include "tests/terminal/support/cups_rig.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

namespace {

const char* const kQueue = "dox";

bool have_cupsd() { return access("/usr/sbin/cupsd", X_OK) == 0; }

// The reader finds the rig as libcups does: through the environment.
PtyOptions with_rig_environment() {
    PtyOptions options;
    for (const char* name : {"CUPS_SERVER", "HOME", "CUPS_SERVERROOT"}) {
        const char* value = std::getenv(name);
        if (value != nullptr) options.with_environment(std::string(name) + "=" + value);
    }
    return options;
}

class PrintOnTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!have_cupsd())
            GTEST_SKIP() << "no /usr/sbin/cupsd: the print server (cups-daemon) is not installed";
        std::string why;
        ASSERT_EQ(rig_.start(&why), 1) << why;
        ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
    }
    std::string job() {
        EXPECT_EQ(rig_.wait_idle(kQueue, 10000), 1) << "the job is done";
        return file_bytes(rig_.output_path(kQueue));
    }
    CupsRig rig_;
};

}  // namespace

TEST_F(PrintOnTerminal, F2SendsTheWholeManualWhateverPageIsShown) {
    PtySession reader(with_rig_environment());
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    ASSERT_TRUE(reader.press(kPgDn));
    const std::string viewer = reader.screen_dump();
    ASSERT_TRUE(reader.press(kF2));
    EXPECT_EQ(job(), print_stream());
    EXPECT_EQ(rig_.job_count(kQueue, 0), 1);
    EXPECT_EQ(reader.screen_dump(), viewer) << "the screen as before";
    EXPECT_EQ(reader.bells(), 0);
    ASSERT_TRUE(reader.press(kEsc));
    leave_from_menu(reader);
}

TEST_F(PrintOnTerminal, CtrlXStopsAfterTheLineDuringWhichItWasFound) {
    struct Case {
        const char* name;
        std::string keys;  // typed with F2
        int lines_sent;
    } cases[] = {
        {"Ctrl-X", "\x18", 1},
        {"a click and sideways motion are no keys", "\x1b[<0;40;10M\x1b[<0;40;10m\x1b[<35;50;10M\x18", 1},
        {"two letters, one read after each line", "ab\x18", 3},
        {"an extended key is two characters", kPgDn + "\x18", 3},
    };
    PtySession reader(with_rig_environment());
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(rig_.output_path(kQueue).c_str());
        ASSERT_TRUE(reader.press(kF2 + c.keys));
        EXPECT_EQ(job(), print_stream(c.lines_sent));
        SCOPED_TRACE("keys read by the printing do not reach the viewer");
        reader.expect_runs(viewer_status_bar(percent_figure(0)));
        reader.expect_runs(viewer_page(0));
    }
    ASSERT_TRUE(reader.press(kEsc));
    leave_from_menu(reader);
}

TEST(PrintNotReadyOnTerminal, ShowsTheMessageWithABeepAndSendsNothing) {
    const std::string no_server =
        (std::filesystem::temp_directory_path() / ("zoqdox-no-print-server-" + std::to_string(getpid())))
            .string();
    struct Case {
        const char* name;
        bool rig;  // a print server with a queue, none of them the default
    } cases[] = {{"no print service", false}, {"no default destination", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CupsRig rig;
        PtyOptions options;
        if (c.rig) {
            if (!have_cupsd())
                GTEST_SKIP() << "no /usr/sbin/cupsd: the print server (cups-daemon) is not installed";
            std::string why;
            ASSERT_EQ(rig.start(&why), 1) << why;
            ASSERT_EQ(rig.add_queue(kQueue, 0), 1);
            options = with_rig_environment();
        } else {
            options.with_environment("CUPS_SERVER=" + no_server);
        }
        PtySession reader(options);
        ASSERT_TRUE(reader.wait_idle());
        ASSERT_TRUE(reader.press("\r"));
        const std::string viewer = reader.screen_dump();
        reader.send(kF2);
        ASSERT_TRUE(wait_until(reader, [&] { return shows(reader, 12, 29, "  Printer not ready!  "); }));
        reader.expect_runs(message_box("  Printer not ready!  "));
        EXPECT_EQ(reader.bells(), 1);
        EXPECT_FALSE(reader.cursor_visible());
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_EQ(reader.screen_dump(), viewer) << "the box is gone";
        if (c.rig) {
            EXPECT_EQ(rig.job_count(kQueue, 0), 0);
        }
        ASSERT_TRUE(reader.press(kEsc));
        leave_from_menu(reader);
    }
}
