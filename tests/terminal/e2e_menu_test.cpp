// The menu screen on real terminal types, read cell by cell from a terminal
// emulator: the layout's texts and colours, the highlight and its toggling,
// keys and mouse reports that must change nothing.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "tests/support/golden.h"
#include "tests/support/menu_layout.h"
#include "tests/terminal/support/pty_session.h"
#include "tests/terminal/support/scenario_pty.h"

namespace {

void expect_blank_rows(const PtySession& reader) {
    for (int row : menu_blank_rows()) EXPECT_EQ(reader.row_text(row), std::string(80, ' ')) << "row " << row;
}

}  // namespace

TEST(MenuOnTerminal, ShowsTheLayoutOnEveryTerminalFamily) {
    for (const char* term : {"xterm-256color", "xterm", "screen", "tmux-256color", "linux", "rxvt-unicode"}) {
        SCOPED_TRACE(term);
        PtySession reader(PtyOptions().with_term(term));
        ASSERT_TRUE(reader.wait_idle());
        reader.expect_runs(menu_screen(0));
        expect_blank_rows(reader);
        EXPECT_FALSE(reader.cursor_visible());
    }
}

TEST(MenuOnTerminal, GlyphsAreUnicodeWhateverTheLocaleSays) {
    for (const char* locale : {"LANG=C", "LC_ALL=POSIX", "LANG=xx_XX.ISO-8859-1", "LC_CTYPE=C.UTF-8"}) {
        SCOPED_TRACE(locale);
        PtySession reader(PtyOptions().with_environment(locale));
        ASSERT_TRUE(reader.wait_idle());
        reader.expect_runs(menu_screen(0));
    }
}

TEST(MenuOnTerminal, UpAndDownToggleTheHighlight) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    struct Step {
        const char* name;
        const char* key;
        int choice;
    } steps[] = {
        {"Down from the first choice", "\x1b[B", 1},
        {"Down from the second", "\x1b[B", 0},
        {"Up from the first", "\x1b[A", 1},
        {"Up from the second", "\x1b[A", 0},
        {"Down in keypad transmit mode", "\x1bOB", 1},
        {"Up in keypad transmit mode", "\x1bOA", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(reader.press(s.key));
        reader.expect_runs(menu_screen(s.choice));
    }
}

TEST(MenuOnTerminal, OtherKeysAndMouseReportsChangeNothing) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    const std::string menu = reader.screen_dump();
    struct Input {
        const char* name;
        std::string bytes;
    } inputs[] = {
        {"a letter", "x"},
        {"Space", " "},
        {"Left and Right", "\x1b[D\x1b[C"},
        {"F1 and F5", "\x1bOP\x1b[15~"},
        {"Ctrl-C and Ctrl-Z, which raise no signal", "\x03\x1a"},
        {"an unknown sequence", "\x1b[99~"},
        {"Alt-x", "\x1bx"},
        {"mouse motion", "\x1b[<35;10;5M\x1b[<35;10;9M\x1b[<35;11;2M"},
        {"wheel notches", "\x1b[<64;10;5M\x1b[<65;10;5M\x1b[<65;10;5M"},
        {"a click", "\x1b[<0;40;17M\x1b[<0;40;17m"},
    };
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        ASSERT_TRUE(reader.press(in.bytes));
        EXPECT_EQ(reader.screen_dump(), menu);
    }
}

TEST(MenuOnTerminal, LargerTerminalShowsTheScreenAtTheTopLeft) {
    PtySession reader(PtyOptions().with_size(100, 30));
    ASSERT_TRUE(reader.wait_idle());
    reader.expect_runs(menu_screen(0));
    for (int row = 1; row <= 30; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(reader.text(row, 81, 20), std::string(20, ' '));
        if (row > 25) {
            EXPECT_EQ(reader.row_text(row), std::string(100, ' '));
        }
    }
}

TEST(MenuOnTerminal, TerminalIsInRawModeWhileTheReaderRuns) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    const termios now = reader.settings();
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << "no line editing, echo or signal keys";
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON), 0u) << "Enter stays 13, Ctrl-S and Ctrl-Q are keys";
}

// A menu picture that draws no choices, packed with the labels option: the
// build's menu check takes it, and its reader shows the picture with the
// reader's own choices drawn in, either one highlighted.
TEST(MenuOnTerminal, APictureWithoutChoicesShowsTheDrawnOnes) {
    PtySession reader(
        PtyOptions().with_program(std::string(ZOQDOX_SCENARIO_READERS) + "/zoqdox_terminal_labels_drawn"));
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_TRUE(golden_screen_matches("menu_labels_drawn", terminal_screen(reader)));
    ASSERT_TRUE(reader.press("\x1b[B"));
    EXPECT_TRUE(golden_screen_matches("menu_labels_drawn_second", terminal_screen(reader)));
}
