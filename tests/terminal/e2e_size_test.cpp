// The terminal's size: a terminal too small gets a message naming the size
// needed, the size it has and the keys that leave, and the reader goes on,
// its state intact, as soon as the terminal is large enough; every change
// of size redraws. Where the terminal is known to take it, the reader asks
// once to grow.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/e2e_support.h"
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
    for (const char* key : {"\x1b[B", "x", "\r", " ", "\x1bOP", "\x1b[6~"}) {
        SCOPED_TRACE(testing::PrintToString(key));
        ASSERT_TRUE(reader.press(key)) << "a key pressed on the message does nothing";
    }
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

// 80x24 is where most terminals open: there the message says how to leave,
// and each of those keys leaves at once, status 0, the terminal as found.
TEST(SizeOnTerminal, TheKeysThatLeaveEndTheReaderFromTheMessage) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {{"Esc", "\x1b"}, {"q", "q"}, {"Q", "Q"}, {"Ctrl-C", "\x03"}, {"Ctrl-X", "\x18"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession reader(PtyOptions().with_size(80, 24).with_text_before("$ zoqdox\r\n"));
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_TRUE(shows(reader, "Press Esc, q, Ctrl-C or Ctrl-X to leave."));
        const auto sent = std::chrono::steady_clock::now();
        reader.send(c.key);
        ASSERT_TRUE(reader.wait_exit(1000)) << "still running a second later";
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        RecordProperty(std::string("leave_ms_") + c.name, static_cast<int>(ms.count()));
        EXPECT_EQ(reader.exit_status(), 0);
        e2e::expect_terminal_restored(reader);
        EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox") << "the normal screen is back";
    }
}

// xterm's request to grow goes out once, at the start, only where the
// environment names a terminal that takes it and only to grow; the reader
// then goes on when the terminal has grown.
TEST(SizeOnTerminal, TheRequestToGrowGoesOutOnlyWhereItIsTaken) {
    const struct {
        const char* name;
        int columns, rows;
        std::vector<std::string> environment;
        const char* request;  // "" none
    } cases[] = {
        {"xterm at 80x24", 80, 24, {"XTERM_VERSION=XTerm(379)"}, "\x1b[8;25;80t"},
        {"GNOME Terminal at 100x20",
         100,
         20,
         {"VTE_VERSION=7006", "GNOME_TERMINAL_SCREEN=/org/gnome/Terminal/screen/1"},
         "\x1b[8;25;100t"},
        {"LXTerminal (VTE alone)", 80, 24, {"VTE_VERSION=7006"}, ""},
        {"xterm at 70x30", 70, 30, {"XTERM_VERSION=XTerm(379)"}, "\x1b[8;30;80t"},
        {"tmux inside xterm", 80, 24, {"XTERM_VERSION=XTerm(379)", "TMUX=/tmp/tmux-0/default,1,0"}, ""},
        {"GNU screen inside mlterm", 80, 24, {"MLTERM=3.9.0", "STY=1.pts-0.host"}, ""},
        {"a terminal not known to take it", 80, 24, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options = PtyOptions().with_size(c.columns, c.rows);
        for (const std::string& entry : c.environment) options.with_environment(entry);
        PtySession reader(options);
        ASSERT_TRUE(reader.wait_idle());
        const size_t at = reader.output().find("\x1b[8;");
        if (c.request[0] == '\0') {
            EXPECT_EQ(at, std::string::npos) << "no request";
            continue;
        }
        ASSERT_NE(at, std::string::npos) << "the request was not sent";
        EXPECT_EQ(reader.output().substr(at, std::string(c.request).size()), c.request);
        EXPECT_EQ(reader.output().find("\x1b[8;", at + 1), std::string::npos) << "asked once";
        reader.resize(c.columns < 80 ? 80 : c.columns, c.rows < 25 ? 25 : c.rows);  // as the terminal does
        ASSERT_TRUE(reader.wait_idle());
        reader.expect_runs(menu_screen(0));
        EXPECT_EQ(reader.output().find("\x1b[8;", at + 1), std::string::npos) << "asked once";
    }
}
