// The viewer on a real terminal, read cell by cell: the status bar with its
// colour runs and the "% Read" figure, the manual's own lines page by page
// under the navigation keys, no beep where a key cannot act, and the menu
// exactly as it was after Esc.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/menu_layout.h"
#include "tests/support/status_bars.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

namespace {

void expect_viewer_at(const PtySession& reader, int top_line) {
    reader.expect_runs(viewer_status_bar(percent_figure(top_line)));
    reader.expect_runs(viewer_page(top_line));
    EXPECT_FALSE(reader.cursor_visible());
}

std::string repeated(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key;
    return keys;
}

}  // namespace

TEST(ViewerOnTerminal, OpensOnTheStatusBarAndTheFirstPage) {
    ASSERT_GT(last_line(), 2 * page_rows()) << "the manual spans several pages";
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    expect_viewer_at(reader, 0);
    EXPECT_EQ(reader.bells(), 0);
}

TEST(ViewerOnTerminal, NavigationKeysMoveThePageAndTheFigure) {
    const int last_page = last_line() - page_rows() + 1;
    struct Step {
        const char* name;
        std::string keys;
        int top_line;
    } steps[] = {
        {"Down scrolls one line", kDown, 1},
        {"PgDn a page", kPgDn, 1 + page_rows()},
        {"PgUp a page, not realigned to whole pages", kPgUp, 1},
        {"PgUp within the first page goes to line 0", kPgUp, 0},
        {"Up, Home and PgUp at the first line do nothing", kUp + kHome + kPgUp, 0},
        {"Home from a few lines down", kDown + kDown + kDown + kHome, 0},
        {"End shows the last full page", kEnd, last_page},
        {"Down, PgDn and End on the last page do nothing", kDown + kPgDn + kEnd, last_page},
        {"nine lines up", repeated(kUp, 9), last_page - 9},
        {"PgDn with less than a page left goes to the last full page", kPgDn, last_page},
        {"PgUp from the last page", kPgUp, last_page - page_rows()},
        {"Home goes to line 0", kHome, 0},
        {"keys without a meaning change nothing", "x \t\x1b[D\x1b[C", 0},
    };
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(reader.press(s.keys));
        expect_viewer_at(reader, s.top_line);
    }
    EXPECT_EQ(reader.bells(), 0) << "a key that cannot act does not beep";
}

TEST(ViewerOnTerminal, EscBringsBackTheMenuAsItWas) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    const std::string menu = reader.screen_dump();
    ASSERT_TRUE(reader.press("\r"));
    ASSERT_TRUE(reader.press(kPgDn + kDown));
    ASSERT_TRUE(reader.press(kEsc));
    EXPECT_EQ(reader.screen_dump(), menu);
    reader.expect_runs(menu_screen(0));
    ASSERT_TRUE(reader.press("\r")) << "the viewer again";
    expect_viewer_at(reader, 0);
    ASSERT_TRUE(reader.press(kEsc));
    leave_from_menu(reader);
}

// Pasted text is no key in the viewer: a pasted "\xe1" (code page 437 160,
// the code of F2) would print the manual, a pasted "\u0192" (159, F1) open the
// search. Typed, they are letters, not those keys, and nothing happens
// either; F1 itself opens the search.
TEST(ViewerOnTerminal, APasteDoesNothing) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    const std::string before = reader.screen_dump();
    ASSERT_TRUE(reader.press("\x1b[200~\xc3\xa1\xc6\x92 \r\x1b[6~x\x1b[201~"));
    EXPECT_EQ(reader.screen_dump(), before);
    EXPECT_EQ(reader.bells(), 0);
    ASSERT_TRUE(reader.press("\xc6\x92\xc3\xa1"));
    EXPECT_EQ(reader.screen_dump(), before) << "typed, they are letters";
    EXPECT_FALSE(reader.cursor_visible());
    ASSERT_TRUE(reader.press(kF1));
    EXPECT_TRUE(reader.cursor_visible()) << "F1: the search dialog's field";
}
