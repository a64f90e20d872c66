// The search mode driven directly on the headless backend, over a viewer
// screen the test sets up itself: the status bar on rows 1-3 and the page at
// top_line in content rows 1-22 (screen rows 4-25).
#include "search/mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "document/document.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/window.h"
#include "screen/window_text.h"
#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/status_bars.h"
#include "tests/support/system.h"
#include "viewer/viewer.h"

namespace {

constexpr uint8_t kContent = 0x1E;  // yellow on blue
constexpr uint8_t kMarked = 0x4E;   // yellow on red
constexpr uint8_t kStatus = 0x70;

struct Shot {
    ScreenBytes screen;
    int allocations;
};

// Screen row 1..25 without its trailing blanks.
std::string row_text(const ScreenBytes& screen, int row) {
    const std::string out = row_bytes(screen, row);
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

// Columns first..last of a row hold the same cells in both screens.
::testing::AssertionResult cells_equal(const ScreenBytes& a, const ScreenBytes& b, int row, int first,
                                       int last) {
    for (int c = first; c <= last; ++c) {
        const size_t at = screen_offset(row, c);
        if (a[at] != b[at] || a[at + 1] != b[at + 1])
            return ::testing::AssertionFailure() << "cell (row " << row << ", column " << c << ") differs";
    }
    return ::testing::AssertionSuccess();
}

// The rows of the screen inside rows first..last.
bool rows_equal(const ScreenBytes& a, const ScreenBytes& b, int first, int last) {
    const auto from = static_cast<ptrdiff_t>((first - 1) * kScreenColumns * 2);
    const auto to = static_cast<ptrdiff_t>(last * kScreenColumns * 2);
    return std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

class SearchModeTest : public ::testing::Test {
protected:
    // The document and the viewer's screen showing the page at top.
    void open(const std::string& manual, int16_t top) {
        fresh_system(manual);
        // A whole run (menu left with Esc, a key for the closing screen)
        // leaves the viewer's two windows behind, as they live until exit.
        headless_feed(
            "\x1b"
            "x");
        ASSERT_TRUE(run_program().ended);
        window_open(status_window(), 0);
        window_write(status_window(), "the viewer's status", 1, 1);
        for (int16_t r = 1; r <= page_rows(); ++r)
            window_write_padded(content_window(), line_text(static_cast<int16_t>(top + r - 1)), 1, r, 80,
                                ' ');
        start = top;
        before = headless_screen();
        report.clear();
        shots.clear();
        bells = headless_bells();
    }

    // The dialog's keys, then the keys read while pages are shown: one shot
    // per page shown, taken as it waits for its key.
    void search(const std::string& dialog_keys, const std::string& page_keys) {
        headless_feed(dialog_keys + page_keys);
        // Reads are counted over the whole run; the first one here is the dialog's.
        const size_t dialog_reads = dialog_keys.size();
        size_t base = 0;
        bool first_read = true;
        headless_on_read([this, dialog_reads, base, first_read](size_t read) mutable {
            if (first_read) base = read;
            first_read = false;
            if (read - base >= dialog_reads) shots.push_back({headless_screen(), headless_allocations()});
        });
        headless_on_pause([this](int) { report = headless_screen(); });
        try {
            result = search_mode(content_window(), status_window(), start);
        } catch (const HeadlessInputExhausted&) {
            ADD_FAILURE() << "the search wanted more keys";
        }
        EXPECT_EQ(headless_keys_left(), 0u);
        bells = headless_bells() - bells;
    }

    int16_t start = 0;   // the page on the screen when the search starts
    int16_t result = 0;  // the top line the search returned
    ScreenBytes before;
    ScreenBytes report;
    std::vector<Shot> shots;
    int bells = 0;
};

TEST_F(SearchModeTest, SearchesPageByPageAndTheLastFullPageLast) {
    open(numbered_manual(727), 0);
    search("line\r\r", std::string(34, ' '));
    ASSERT_EQ(shots.size(), 34u);
    for (size_t i = 0; i < shots.size(); ++i) {
        const int first = i < 33 ? static_cast<int>(i) * 22 : 705;
        SCOPED_TRACE(testing::Message() << "page " << i << " from line " << first);
        EXPECT_EQ(row_text(shots[i].screen, 4), "Line " + std::to_string(first));
        EXPECT_EQ(row_text(shots[i].screen, 25), "Line " + std::to_string(first + 21));
        // Nothing is allocated while pages are searched and shown.
        EXPECT_EQ(shots[i].allocations, shots[0].allocations);
    }
    EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
    EXPECT_EQ(result, 0);
}

// Near line 32767 the next page's test, page + 43, passes the 16-bit range:
// wrapped, it would search on past the last full page.
TEST_F(SearchModeTest, EndsOnTheLastFullPageOfThe32767LineDocument) {
    std::string manual;
    for (int i = 0; i < 32767; ++i) manual += (i >= 32700 ? "n" + std::to_string(i) : std::string()) + "\n";
    open(manual, 32728);
    search("n3\r\r", "  ");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(row_text(shots[0].screen, 4), "n32728");
    EXPECT_EQ(row_text(shots[1].screen, 4), "n32745");
    EXPECT_EQ(row_text(shots[1].screen, 25), "n32766");
    EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
    EXPECT_EQ(result, 32728);
}

TEST_F(SearchModeTest, ShowsTheLastPageTwiceWhenTheSearchStartsOnIt) {
    struct Case {
        const char* name;
        int lines;
        int16_t top;
        const char* pattern;
    } cases[] = {{"last full page of 30 lines", 30, 8, "line 20"},
                 {"a document of one page", 10, 0, "line 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(numbered_manual(c.lines), c.top);
        search(std::string(c.pattern) + "\r\r", "  ");
        ASSERT_EQ(shots.size(), 2u);
        for (const Shot& s : shots) EXPECT_EQ(row_text(s.screen, 4), "Line " + std::to_string(c.top));
        EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
        EXPECT_EQ(result, c.top);
    }
}

TEST_F(SearchModeTest, PassesOverPagesWithoutAMatchLeavingTheScreenAlone) {
    struct Case {
        const char* name;
        int lines;
        int16_t top;
        const char* pattern;
    } cases[] = {{"no occurrence anywhere", 100, 22, "zzz"},
                 {"occurrences only before the page shown", 100, 44, "line 10"},
                 {"an occurrence in the line before the page", 100, 45, "line 44"},
                 {"an empty document", 0, 0, "line"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(numbered_manual(c.lines), c.top);
        search(std::string(c.pattern) + "\r\r", "");
        EXPECT_TRUE(shots.empty());
        ASSERT_FALSE(report.empty());
        // Under the report only its own rows 11-13 differ.
        EXPECT_TRUE(rows_equal(report, before, 4, 10));
        EXPECT_TRUE(rows_equal(report, before, 14, 25));
        EXPECT_TRUE(rows_equal(headless_screen(), before, 3, 25));
        EXPECT_EQ(result, c.top);
    }
}

TEST_F(SearchModeTest, HighlightsEveryOccurrenceWithoutOverlap) {
    struct Case {
        const char* name;
        std::string manual;  // the first line is the one looked at
        std::string pattern;
        bool sensitive;
        std::string marks;  // X: marked cell of content row 1; empty: no page shown
    } cases[] = {
        {"aaa with aa marks two cells", "aaa\n", "aa", false, "XX."},
        {"every occurrence of a line", "abcabc\n", "bc", false, ".XX.XX"},
        {"case ignored: any mixture", "Hello HELLO hElLo\n", "hello", false, "XXXXX.XXXXX.XXXXX"},
        {"case ignored: a pattern in capitals", "hello\n", "HELLO", false, "XXXXX"},
        {"case matched: only the same letters", "Hello HELLO hello\n", "hello", true, "............XXXXX"},
        {"case matched: capitals do not match", "hello\n", "HELLO", true, ""},
        {"characters above 127 match only themselves", "\u00e4\u2500d \u00c4d\n", "d", false, "..X..X"},
        {"only a-z are folded: { is no [", "{[\n", "[", false, ".X"},
        {"a leading blank needs a blank", "x ax\n", " a", false, ".XX."},
        {"a line's start is not a blank", "xa\n", " x", false, ""},
        {"a line's end is not a blank", "ax\n", "x ", false, ""},
        {"no match across a line end", "ab\ncd\n", "bc", false, ""},
        {"matches in the second line only", "ab\nxcdx\n", "cd", false, ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.manual, 0);
        const bool shown = !c.marks.empty();
        search(c.pattern + "\r" + (c.sensitive ? " " : "") + "\r", shown ? "\x1b" : "");
        ASSERT_EQ(shots.size(), shown ? 1u : 0u);
        if (!shown) continue;
        const ScreenBytes& s = shots[0].screen;
        for (size_t i = 0; i < c.marks.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "column " << i + 1);
            EXPECT_EQ(screen_attribute(s, 4, static_cast<int>(i) + 1),
                      c.marks[i] == 'X' ? kMarked : kContent);
        }
        EXPECT_EQ(row_text(s, 4), std::string(line_text(0)));
        EXPECT_TRUE(screen_coloured(s, 4, static_cast<int>(c.marks.size()) + 1,
                                    80 - static_cast<int>(c.marks.size()), kContent));
    }
}

TEST_F(SearchModeTest, ShowsAPageAsWrittenOverAClearedContentArea) {
    // Two lines of different length, and below them rows the clear blanks.
    open("a long first line with a mark\nmark\n", 0);
    for (int16_t r = 3; r <= 22; ++r) window_write(content_window(), "old text", 1, r);
    search("mark\r\r", "\x1b");
    ASSERT_EQ(shots.size(), 1u);
    const ScreenBytes& s = shots[0].screen;
    EXPECT_TRUE(screen_holds(s, 4, 1, "a long first line with a ", kContent));
    EXPECT_TRUE(screen_holds(s, 4, 26, "mark", kMarked));
    EXPECT_TRUE(screen_holds(s, 4, 30, std::string(51, ' '), kContent));
    EXPECT_TRUE(screen_holds(s, 5, 1, "mark", kMarked));
    for (int row = 6; row <= 25; ++row) EXPECT_TRUE(screen_holds(s, row, 1, std::string(80, ' '), kContent));
}

TEST_F(SearchModeTest, WritesTheSearchModeStatusText) {
    open(numbered_manual(100), 0);
    search("line 1\r\r", "\x1b");
    ASSERT_EQ(shots.size(), 1u);
    const ScreenBytes& s = shots[0].screen;
    EXPECT_TRUE(screen_shows(s, search_status_bar()));
    EXPECT_TRUE(rows_equal(s, before, 1, 1));
    EXPECT_TRUE(rows_equal(s, before, 3, 3));
}

TEST_F(SearchModeTest, ReportsTheEndInABoxOnRow12) {
    open(numbered_manual(100), 0);
    search("zzz\r\r", "");
    ASSERT_FALSE(report.empty());
    EXPECT_TRUE(screen_holds(report, 11, 31, std::string(18, '\xDF'), 0x7F));
    EXPECT_TRUE(screen_holds(report, 12, 31, "  End of Search!  ", kStatus));
    EXPECT_TRUE(screen_holds(report, 13, 31, std::string(18, '\xDC'), 0x78));
    for (int row = 11; row <= 13; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_TRUE(cells_equal(report, before, row, 1, 30));
        EXPECT_TRUE(cells_equal(report, before, row, 49, 80));
    }
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
    EXPECT_TRUE(rows_equal(headless_screen(), before, 4, 25));
}

TEST_F(SearchModeTest, LeavesTheViewWhereEachWayOutSays) {
    struct Case {
        const char* name;
        std::string keys;
        int16_t top_line;
        size_t pauses;
    } cases[] = {
        {"the dialog cancelled", "\x1b", 22, 0},
        {"Esc on a page with a match", "line 50\r\r\x1b", 44, 0},
        {"Space to the end report", "line 50\r\r ", 22, 1},
        {"other keys ignored on a shown page", "line 50\r\rx\r\t" + key(kKeyPgDn) + "\x1b", 44, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(numbered_manual(100), 22);
        search(c.keys, "");
        EXPECT_EQ(result, c.top_line);
        EXPECT_EQ(headless_pauses().size(), c.pauses);
        if (c.keys == "\x1b") {
            EXPECT_TRUE(headless_screen() == before);
        }
    }
}

}  // namespace
