// Real terminals on a virtual X display (Xvfb). The request to grow: xterm
// with its window operations allowed, urxvt and mlterm grow to 80x25 when
// the reader starts in a smaller window, and the reader goes on. urxvt's
// mouse: the pointer moved with no button held scrolls the viewer the way
// it moves, before any button was pressed and after a wheel notch either
// way. A terminal that is not installed is skipped.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/vterm_cells.h"
#include "tests/terminal/support/vterm_screen.h"
#include "tests/terminal/support/x_display.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

pid_t pid_in(const std::string& path) {
    pid_t pid = -1;
    std::ifstream(path) >> pid;
    return pid;
}

// The first document line the viewer shows in what the reader wrote (a
// log of script(1)), -1 for no viewer page.
int top_line_in(const std::string& output) {
    VTermScreenEmulator screen(25, 80);
    screen.write(output);
    for (int top = 0; top + e2e::page_rows() - 1 <= e2e::last_line(); ++top) {
        bool same = true;
        for (const ScreenRun& run : e2e::viewer_page(top)) {
            for (size_t i = 0; i < run.text.size() && same; ++i)
                same = vterm_cell_cp437(screen.cell(run.row - 1, run.column - 1 + static_cast<int>(i))) ==
                       static_cast<unsigned char>(run.text[i]);
            if (!same) break;
        }
        if (same) return top;
    }
    return -1;
}

}  // namespace

TEST(XTerminals, TerminalsThatTakeTheRequestGrowToTheScreen) {
    const struct {
        const char* program;
        std::vector<std::string> options;
    } terminals[] = {
        {"xterm", {"-xrm", "XTerm*allowWindowOps: true"}},
        {"urxvt", {"+sb", "-fn", "fixed"}},
        {"mlterm", {}},
    };
    int tried = 0;
    for (const auto& t : terminals) {
        SCOPED_TRACE(t.program);
        const std::string program = x_program(t.program);
        if (program.empty()) continue;
        ++tried;
        XDisplay display;
        ASSERT_TRUE(display.started()) << "Xvfb did not start";
        const std::string pid_file = display.folder() + "/pid";
        std::vector<std::string> words = {program};
        words.insert(words.end(), t.options.begin(), t.options.end());
        words.insert(words.end(), {"-geometry", "70x20", "-e", "/bin/sh", "-c",
                                   "echo $$ > '" + pid_file + "'; exec " ZOQDOX_BINARY_DIR "/zoqdox"});
        display.start(words);
        pid_t reader = -1;
        ASSERT_TRUE(x_until([&] { return (reader = pid_in(pid_file)) > 0; }, 10000))
            << "the terminal did not start the reader";
        int rows = 0;
        int columns = 0;
        EXPECT_TRUE(x_until(
            [&] { return x_terminal_size(reader, &rows, &columns) && rows == 25 && columns == 80; }, 5000))
            << "the terminal did not grow: " << columns << "x" << rows;
        EXPECT_EQ(kill(reader, 0), 0) << "the reader goes on";
        kill(reader, SIGTERM);
    }
    if (tried == 0) GTEST_SKIP() << "needs xterm, urxvt or mlterm";
}

TEST(XTerminals, UrxvtsPointerMovedWithNoButtonScrollsTheViewerItsWay) {
    const std::string urxvt = x_program("urxvt");
    const std::string xdotool = x_program("xdotool");
    const std::string script = x_program("script");
    if (urxvt.empty() || xdotool.empty() || script.empty()) GTEST_SKIP() << "needs urxvt, xdotool and script";
    XDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";
    const std::string log = display.folder() + "/output";
    const std::string pid_file = display.folder() + "/pid";
    // script(1) between urxvt and the reader keeps what the reader writes.
    display.start({urxvt, "+sb", "-fn", "fixed", "-geometry", "80x25+0+0", "-e", script, "-q", "-f", "-O",
                   log, "-c", "echo $$ > '" + pid_file + "'; exec " ZOQDOX_BINARY_DIR "/zoqdox"});
    pid_t reader = -1;
    ASSERT_TRUE(x_until([&] { return (reader = pid_in(pid_file)) > 0; }, 10000))
        << "urxvt did not start the reader";
    // The window is 25 rows of 13 pixels from the top of the screen; the
    // pointer goes to rows 4, 13 and 24. Keys go to the window under the
    // pointer (no window manager).
    const auto pointer_to = [&](const char* y) { return display.run({xdotool, "mousemove", "240", y}) == 0; };
    ASSERT_TRUE(pointer_to("45"));
    ASSERT_TRUE(x_until([&] { return read_all(log).find("\x1b[?1003h") != std::string::npos; }, 10000))
        << "the reader did not ask for the mouse";
    ASSERT_EQ(display.run({xdotool, "key", "Return"}), 0);
    int base = -1;
    ASSERT_TRUE(x_until([&] { return (base = top_line_in(read_all(log))) >= 0; }, 5000)) << "no viewer";

    const struct {
        const char* name;
        std::vector<std::string> xdotool;
        int top;  // from the first page shown
    } steps[] = {
        {"down, before any button", {"mousemove", "240", "165"}, 1},
        {"down again", {"mousemove", "240", "305"}, 2},
        {"up", {"mousemove", "240", "165"}, 1},
        {"a notch up", {"click", "4"}, 0},
        {"down after a notch up", {"mousemove", "240", "305"}, 1},
        {"a notch down", {"click", "5"}, 2},
        {"up after a notch down", {"mousemove", "240", "165"}, 1},
        {"up again", {"mousemove", "240", "45"}, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> words = {xdotool};
        words.insert(words.end(), s.xdotool.begin(), s.xdotool.end());
        ASSERT_EQ(display.run(words), 0);
        int top = -1;
        EXPECT_TRUE(x_until([&] { return (top = top_line_in(read_all(log))) == base + s.top; }, 3000))
            << "the viewer shows line " << top << ", not " << base + s.top;
        if (top != base + s.top) break;
    }
    kill(reader, SIGTERM);
}
