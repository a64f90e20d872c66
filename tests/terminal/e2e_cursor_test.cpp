// The text cursor on a real terminal (libvterm's cursor-visible property):
// shown only while the search text is edited and while the case is chosen,
// on the cell being edited; hidden on every other screen; shown again once
// the reader has ended.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

TEST(CursorOnTerminal, VisibleOnlyInTheLineEditorAndTheCaseChoice) {
    struct Step {
        const char* name;
        std::string keys;
        bool visible;
        int row, column;  // where it stands when visible
    } steps[] = {
        {"the viewer", "\r", false, 0, 0},
        {"the line editor, on the field's first cell", kF1, true, 12, 25},
        {"behind the typed text", "leaving", true, 12, 32},
        {"moved left in the field", "\x1bOD", true, 12, 31},
        {"the case choice, after the answer", "\r", true, 15, 44},
        {"the case toggled", " ", true, 15, 44},
        {"Esc in the choice: the field again, from its start", kEsc, true, 12, 25},
        {"Esc in the field: the dialog gone", kEsc, false, 0, 0},
        {"a page with matches, the case ignored again", kF1 + "\r \r", false, 0, 0},
        {"the viewer after Esc on that page", kEsc, false, 0, 0},
        {"the menu", kEsc, false, 0, 0},
        {"the export box", kDown + "\r", false, 0, 0},
        {"the menu after the export", " ", false, 0, 0},
        {"the closing screen", kEsc, false, 0, 0},
    };
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_FALSE(reader.cursor_visible()) << "the menu";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(reader.press(s.keys));
        EXPECT_EQ(reader.cursor_visible(), s.visible);
        if (s.visible) {
            EXPECT_EQ(reader.cursor_column(), s.column);
            EXPECT_EQ(reader.cursor_row(), s.row);
        }
    }
    reader.send(" ");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_status(), 0);
    expect_terminal_restored(reader);
}

// Entries of ANSI terminals that name no way to hide the cursor: the
// terminals that use them take DEC's mode 25, so no cursor block stays on
// the screen (it stood at the bottom right), and it shows again at the end.
TEST(CursorOnTerminal, HiddenAlsoWhereTheEntryNamesNoWayToHideIt) {
    for (const char* term : {"vt100", "xterm-color"}) {
        SCOPED_TRACE(term);
        PtySession reader(PtyOptions().with_term(term));
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_FALSE(reader.cursor_visible()) << "the menu";
        ASSERT_TRUE(reader.press("\r"));
        EXPECT_FALSE(reader.cursor_visible()) << "the viewer";
        ASSERT_TRUE(reader.press(kF1));
        EXPECT_TRUE(reader.cursor_visible()) << "the line editor";
        ASSERT_TRUE(reader.press(kEsc));
        EXPECT_FALSE(reader.cursor_visible()) << "the viewer again";
        ASSERT_TRUE(reader.press(kEsc));
        ASSERT_TRUE(reader.press(kEsc));
        EXPECT_FALSE(reader.cursor_visible()) << "the closing screen";
        reader.send(" ");
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_TRUE(reader.cursor_visible()) << "given back";
    }
}
