// The search on a real terminal, read cell by cell: the dialog over the
// page, the typed word and the case choice, each page of the manual that
// holds the word shown with every match yellow on red, the end report with
// its beep, and the viewer back on the page the search began on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/support/status_bars.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

namespace {

// A word of the manual, typed in small letters; the manual has it in
// several cases.
const std::string kWord = "leaving";

const DosColours kCursorCell{14, 7, false};

// The dialog: edges on rows 10 and 16, interior columns 22-59 of rows
// 11-15, the field showing text.
std::vector<ScreenRun> dialog(const std::string& text) {
    std::vector<ScreenRun> runs = box_edges(22, 38, 10, 16);
    const std::vector<ScreenRun> interior = {
        {11, 22, "   ", kBoxText},
        {11, 25, "Enter text string to search for:", kBoxText},
        {11, 57, "   ", kBoxText},
        {12, 22, "   ", kBoxText},
        {12, 25, text + std::string(32 - text.size(), '\xB0'), kPage},
        {12, 57, "   ", kBoxText},
        {13, 22, std::string(38, ' '), kBoxText},
        {14, 22, std::string(8, ' '), kBoxText},
        {14, 30, "Case-sensitive search?", kBoxText},
        {14, 52, std::string(8, ' '), kBoxText},
        {15, 22, std::string(15, ' '), kBoxText},
        {15, 45, std::string(15, ' '), kBoxText},
    };
    runs.insert(runs.end(), interior.begin(), interior.end());
    return runs;
}

// Row 15: the chosen answer in capitals yellow on blue, the other small.
std::vector<ScreenRun> case_choice(bool case_sensitive) {
    return {
        {15, 37, case_sensitive ? "YES" : "yes", case_sensitive ? kPage : kBoxText},
        {15, 40, "  ", kBoxText},
        {15, 42, case_sensitive ? "no" : "NO", case_sensitive ? kBoxText : kPage},
        {15, 44, " ", kCursorCell},
    };
}

// What the dialog leaves of the viewer at top_line: the status bar, the
// rows above and below the box, and the two frame columns it does not paint.
std::vector<ScreenRun> viewer_around_dialog(int top_line) {
    std::vector<ScreenRun> runs = screen_runs(viewer_status_bar(percent_figure(top_line)));
    for (const ScreenRun& row : viewer_page(top_line)) {
        if (row.row < 10 || row.row > 16) {
            runs.push_back(row);
        } else {
            runs.push_back({row.row, 21, row.text.substr(20, 1), kPage});
            runs.push_back({row.row, 60, row.text.substr(59, 1), kPage});
        }
    }
    return runs;
}

void expect_cursor_at(const PtySession& reader, int row, int column) {
    EXPECT_TRUE(reader.cursor_visible());
    EXPECT_EQ(reader.cursor_column(), column);
    EXPECT_EQ(reader.cursor_row(), row);
}

void expect_match_page(const PtySession& reader, int first) {
    reader.expect_runs(search_status_bar());
    reader.expect_runs(highlighted_page(first, kWord));
    EXPECT_FALSE(reader.cursor_visible());
}

}  // namespace

TEST(SearchOnTerminal, ShowsEachPageWithItsMatchesThenTheEndReport) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    ASSERT_TRUE(reader.press(kPgDn));
    const int start = page_rows();
    const std::vector<int> pages = pages_with_matches(start, kWord);
    ASSERT_GE(pages.size(), 2u) << "the manual has the word on several pages from the second on";

    ASSERT_TRUE(reader.press(kF1));
    reader.expect_runs(dialog(""));
    reader.expect_runs(case_choice(false));
    reader.expect_runs(viewer_around_dialog(start));
    expect_cursor_at(reader, 12, 25);

    ASSERT_TRUE(reader.press(kWord));
    reader.expect_runs(dialog(kWord));
    expect_cursor_at(reader, 12, 25 + static_cast<int>(kWord.size()));

    ASSERT_TRUE(reader.press("\r"));
    reader.expect_runs(dialog(kWord));
    expect_cursor_at(reader, 15, 44);
    struct Toggle {
        const char* name;
        std::string keys;
        bool case_sensitive;
    } toggles[] = {
        {"Space toggles", " ", true},
        {"mouse motion that ends where it began, and a click, toggle nothing",
         "\x1b[<35;40;10M\x1b[<35;40;14M\x1b[<35;40;10M\x1b[<0;40;10M\x1b[<0;40;10m", true},
        {"an arrow arrives as two codes and toggles twice", kDown, true},
        {"Space toggles back", " ", false},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(reader.press(t.keys));
        reader.expect_runs(case_choice(t.case_sensitive));
        expect_cursor_at(reader, 15, 44);
    }

    ASSERT_TRUE(reader.press("\r"));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page at line " << pages[i]);
        if (i > 0) {
            ASSERT_TRUE(reader.press(" "));
        }
        expect_match_page(reader, pages[i]);
        if (i == 0) {
            ASSERT_TRUE(reader.press("x\r" + kDown + kF1 + kPgDn)) << "keys but Space and Esc are ignored";
            expect_match_page(reader, pages[i]);
        }
    }

    const int bells = reader.bells();
    reader.send(" ");
    const std::vector<ScreenRun> report = message_box("  End of Search!  ");
    ASSERT_TRUE(wait_until(reader, [&] { return shows(reader, 12, 31, "  End of Search!  "); }));
    reader.expect_runs(report);
    reader.expect_runs(search_status_bar());
    EXPECT_EQ(reader.bells(), bells + 1);
    EXPECT_FALSE(reader.cursor_visible());

    ASSERT_TRUE(reader.wait_idle());
    reader.expect_runs(viewer_status_bar(percent_figure(start)));
    reader.expect_runs(viewer_page(start));
    EXPECT_EQ(reader.bells(), bells + 1);
    ASSERT_TRUE(reader.press(kEsc));
    leave_from_menu(reader);
}

TEST(SearchOnTerminal, EscStaysOnThePageAndTheTextLastsOneVisit) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    const std::vector<int> pages = pages_with_matches(0, kWord);
    ASSERT_FALSE(pages.empty());
    ASSERT_NE(pages[0], 0) << "the word is not on the first page";

    ASSERT_TRUE(reader.press(kF1));
    ASSERT_TRUE(reader.press(kWord + "\r"));
    ASSERT_TRUE(reader.press("\r"));
    expect_match_page(reader, pages[0]);
    ASSERT_TRUE(reader.press(kEsc));
    reader.expect_runs(viewer_status_bar(percent_figure(pages[0])));
    reader.expect_runs(viewer_page(pages[0]));

    ASSERT_TRUE(reader.press(kF1));
    {
        SCOPED_TRACE("a second dialog of the same visit shows the text");
        reader.expect_runs(dialog(kWord));
    }
    ASSERT_TRUE(reader.press(kEsc));
    reader.expect_runs(viewer_status_bar(percent_figure(pages[0])));
    reader.expect_runs(viewer_page(pages[0]));

    ASSERT_TRUE(reader.press(kEsc));
    ASSERT_TRUE(reader.press("\r"));
    ASSERT_TRUE(reader.press(kF1));
    {
        SCOPED_TRACE("a new visit to the viewer starts with an empty text");
        reader.expect_runs(dialog(""));
    }
    ASSERT_TRUE(reader.press(kEsc));
    ASSERT_TRUE(reader.press(kEsc));
    reader.expect_runs(menu_screen(0));
    EXPECT_EQ(reader.bells(), 0);
    leave_from_menu(reader);
}

// The terminal brackets a paste (the reader turns that on, and off again on
// leaving): text pasted into the field is typed text, its line end no
// Enter; pasted at the case question it toggles nothing.
TEST(SearchOnTerminal, APasteIsTextInTheFieldAndNothingElsewhere) {
    const std::string start = "\x1b[200~";
    const std::string end = "\x1b[201~";
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_NE(reader.output().find("\x1b[?2004h"), std::string::npos) << "bracketed paste on";
    ASSERT_TRUE(reader.press("\r"));
    const std::vector<int> pages = pages_with_matches(0, kWord);
    ASSERT_FALSE(pages.empty());

    ASSERT_TRUE(reader.press(kF1));
    ASSERT_TRUE(reader.press(start + "lea\r\nv" + end));
    ASSERT_TRUE(reader.press(start + "ing\r" + end));
    reader.expect_runs(dialog(kWord));
    expect_cursor_at(reader, 12, 25 + static_cast<int>(kWord.size()));

    ASSERT_TRUE(reader.press("\r"));
    expect_cursor_at(reader, 15, 44);
    ASSERT_TRUE(reader.press(start + "x y\r" + end));
    reader.expect_runs(case_choice(false));
    expect_cursor_at(reader, 15, 44);

    ASSERT_TRUE(reader.press("\r"));
    expect_match_page(reader, pages[0]);
    ASSERT_TRUE(reader.press(kEsc));
    ASSERT_TRUE(reader.press(kEsc));
    leave_from_menu(reader);
    const std::string& out = reader.output();
    EXPECT_GT(out.rfind("\x1b[?2004l"), out.rfind("\x1b[?2004h")) << "bracketed paste off at the end";
}

// A terminal's answers (OSC, DCS) are never typed text, and a paste whose
// end never comes ends once the terminal has been quiet for a moment: Esc
// then acts again.
TEST(SearchOnTerminal, TerminalAnswersAndALostPasteEndTypeNothing) {
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    ASSERT_TRUE(reader.press(kF1));
    ASSERT_TRUE(reader.press("\x1b]11;rgb:0000/0000/0000\x07"));
    ASSERT_TRUE(reader.press("\x1bP1$r0m\x1b\\"));
    ASSERT_TRUE(
        reader.press("\xc2\x9d"
                     "11;rgb:ffff/ffff/ffff\xc2\x9c"));
    ASSERT_TRUE(reader.press("le"));
    reader.expect_runs(dialog("le"));

    ASSERT_TRUE(reader.press("\x1b[200~"));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(reader.press(kEsc));
    ASSERT_TRUE(reader.press(kEsc));
    reader.expect_runs(menu_screen(0));
    leave_from_menu(reader);
}
