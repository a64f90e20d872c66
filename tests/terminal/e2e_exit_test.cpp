// Leaving the reader on a real terminal: the closing screen, the farewell
// line left on the normal screen in its colours with the prompt's line after
// it, the fatal exit's message, the terminal as it was found, and a clear
// refusal without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

namespace {

const char* const kShell = "$ zoqdox\r\n";

}  // namespace

TEST(ExitOnTerminal, EscShowsTheClosingScreenUntilAKey) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b"));
    EXPECT_TRUE(reader.running());
    const TextRun title = menu_texts().front();
    EXPECT_NE(reader.text(title.row, title.column, static_cast<int>(title.text.size())), title.text)
        << "the menu is gone";
    int visible = 0;
    for (int row = 1; row <= 22; ++row)
        for (int column = 1; column <= 80; ++column) visible += reader.cell_byte(row, column) != ' ' ? 1 : 0;
    EXPECT_GT(visible, 0) << "the closing art fills rows 1-22";
    for (int row = 23; row <= 25; ++row) EXPECT_EQ(reader.row_text(row), std::string(80, ' ')) << row;
    EXPECT_FALSE(reader.cursor_visible());
}

TEST(ExitOnTerminal, AnyKeyLeavesTheFarewellLineOnTheNormalScreen) {
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {{"a letter", "q"}, {"a cursor key", "\x1b[B"}, {"a function key", "\x1bOP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession reader(PtyOptions().with_text_before(kShell));
        ASSERT_TRUE(reader.wait_idle());
        ASSERT_TRUE(reader.press("\x1b"));
        reader.send(c.key);
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_status(), 0);
        EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox") << "the normal screen's earlier content stays";
        reader.expect_runs(farewell_line(2));
        EXPECT_EQ(reader.text(2, 35, 46), std::string(46, ' '));
        EXPECT_EQ(reader.cursor_row(), 3) << "the prompt comes on the next line";
        EXPECT_EQ(reader.cursor_column(), 1);
        e2e::expect_terminal_restored(reader);
    }
}

// GNU screen (altscreen off, its default) has smcup and rmcup in its entry
// but ignores them: what the reader showed stays, and whatever the reader
// writes after leaving lands where its cursor was left. The farewell and the
// prompt must come below the closing picture, not over its top rows; and
// after a signal the shell's prompt likewise.
TEST(ExitOnTerminal, ATerminalIgnoringTheAlternateScreenGetsTheFarewellBelowThePicture) {
    PtySession reader(PtyOptions().with_term("screen").without_alternate_screen().with_text_before(kShell));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b"));
    std::vector<std::string> picture;
    for (int row = 1; row <= 25; ++row) picture.push_back(reader.row_text(row));
    ASSERT_NE(picture[0], std::string(80, ' ')) << "the closing picture starts on row 1";
    reader.send(" ");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_status(), 0);
    // Written on the last row, the farewell and its line end scroll the
    // picture up by one row.
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(reader.row_text(row), picture[static_cast<size_t>(row)]) << row;
    reader.expect_runs(farewell_line(24));
    EXPECT_EQ(reader.cursor_row(), 25);
    EXPECT_EQ(reader.cursor_column(), 1);
    EXPECT_TRUE(reader.settings_restored());

    PtySession ended(PtyOptions().with_term("screen").without_alternate_screen());
    ASSERT_TRUE(ended.wait_idle());
    ended.signal(SIGTERM);
    ASSERT_TRUE(ended.wait_exit());
    EXPECT_EQ(ended.exit_signal(), SIGTERM);
    EXPECT_EQ(ended.cursor_row(), 25) << "the shell's prompt comes below the menu";
    EXPECT_EQ(ended.cursor_column(), 1);
}

TEST(ExitOnTerminal, WithoutAnAlternateScreenTheFinalScreenStays) {
    PtySession reader(PtyOptions().with_term("linux").with_text_before(kShell));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b"));
    reader.send(" ");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_status(), 0);
    reader.expect_runs(farewell_line(1));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(reader.row_text(row), std::string(80, ' ')) << row;
    EXPECT_EQ(reader.cursor_row(), 2);
    EXPECT_EQ(reader.cursor_column(), 1);
    EXPECT_TRUE(reader.settings_restored());
    EXPECT_EQ(reader.mouse_mode(), 0);
    EXPECT_TRUE(reader.cursor_visible());
}

TEST(ExitOnTerminal, FatalExitLeavesItsMessageAndStatus255) {
    PtySession reader(PtyOptions().with_text_before(kShell));
    ASSERT_EQ(mkdir((reader.directory() + "/ASCII.DOX").c_str(), 0755), 0);
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.send("\r");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_status(), 255);
    EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox");
    reader.expect_runs({{2, 1, "ERROR: Could not create ASCII.DOX!", {7, 0, false}}});
    EXPECT_EQ(reader.cursor_row(), 3);
    EXPECT_EQ(reader.cursor_column(), 1);
    e2e::expect_terminal_restored(reader);
}

TEST(ExitOnTerminal, TerminalTypesThatCannotShowTheScreenAreRefused) {
    struct Case {
        const char* term;  // "" for TERM not set at all
        const char* why;
    } cases[] = {
        {"no-such-terminal", "the terminal type (TERM) is not known to terminfo"},
        {"dumb", "this terminal type cannot place its cursor"},
        {"", "the terminal type (TERM) is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        PtySession reader(PtyOptions().with_term(c.term));
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_status(), 1);
        EXPECT_EQ(reader.output().find('\x1b'), std::string::npos) << "no escape sequence";
        EXPECT_EQ(reader.output(), std::string("zoqdox: ") + c.why + "\r\n");
    }
}

TEST(ExitOnTerminal, WithoutATerminalOneLineOnStandardErrorAndStatus1) {
    struct Case {
        const char* name;
        bool input_terminal, output_terminal;
    } cases[] = {{"input not a terminal", false, true},
                 {"output not a terminal", true, false},
                 {"neither", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int master = -1;
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        int out[2], err[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_RDONLY);
            dup2(c.input_terminal ? slave : null, STDIN_FILENO);
            dup2(c.output_terminal ? slave : out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            char* const argv[] = {const_cast<char*>(ZOQDOX_BINARY_DIR "/zoqdox"), nullptr};
            char* const envp[] = {const_cast<char*>("TERM=xterm-256color"), nullptr};
            execve(argv[0], argv, envp);
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        auto read_all = [](int fd) {
            std::string text;
            char buffer[512];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
                text.append(buffer, static_cast<size_t>(n));
            close(fd);
            return text;
        };
        const std::string error = read_all(err[0]);
        const std::string output = read_all(out[0]);
        int pending = 0;
        pollfd p = {master, POLLIN, 0};
        pending = poll(&p, 1, 0);
        close(master);
        close(slave);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(error.find("terminal"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line";
        EXPECT_EQ(output, "");
        EXPECT_EQ(pending, 0) << "nothing written to the terminal either";
    }
}
