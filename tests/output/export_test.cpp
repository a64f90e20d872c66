// The ASCII export on the headless system, in a fresh current directory: the
// file's bytes, the progress box and the menu screen around it.
#include "output/export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document.h"
#include "flow/menu.h"
#include "output/export_box.h"
#include "platform/headless/headless.h"
#include "screen/window.h"
#include "tests/output/output_support.h"
#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

using ExportFile = InTempDir;
using ExportBox = InTempDir;

// The export, acknowledged with one key.
RunResult export_with_key() {
    headless_feed("x");
    return run_step(export_ascii);
}

TEST_F(ExportFile, HoldsEveryLineAndCrLfAndNothingElse) {
    struct Case {
        const char* name;
        std::string manual, bytes;
    } cases[] = {
        {"no lines: an empty file", "", ""},
        {"one line", "Only\n", "Only\r\n"},
        {"two lines", "First\nSecond\n", "First\r\nSecond\r\n"},
        {"empty lines are CR LF alone", "a\n\n\nb\n", "a\r\n\r\n\r\nb\r\n"},
        {"code page 437 bytes and no end-of-file byte", "\xe2\x96\x91 x\n\xe2\x94\x82\n",
         "\xb0 x\r\n\xb3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system(c.manual);
        const RunResult r = export_with_key();
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(r.status, 0);
        const std::string written = file_bytes("ASCII.DOX");
        EXPECT_EQ(written, c.bytes);
        size_t expected_size = 0;
        for (int16_t i = 0; i < line_count(); ++i) expected_size += std::string(line_text(i)).size() + 2;
        EXPECT_EQ(written.size(), expected_size);
        EXPECT_EQ(directory_names(), std::set<std::string>{"ASCII.DOX"});
    }
}

TEST_F(ExportFile, ReplacesALongerFileAndKeepsItsPermissions) {
    write_file("ASCII.DOX", std::string(5000, 'z'));
    ASSERT_EQ(chmod("ASCII.DOX", 0640), 0);
    fresh_system("new\n");
    EXPECT_EQ(export_with_key().status, 0);
    EXPECT_EQ(file_bytes("ASCII.DOX"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat("ASCII.DOX", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The box as it stands at the key wait, in screen coordinates.
struct BoxPicture {
    std::string percent;  // columns 56-58 of row 12
    int filled;           // bar cells blank blue on blue, from column 21
};

void expect_box(const BoxPicture& want) {
    EXPECT_EQ(screen_text(11, 18, 63), "   Creating ASCII DoX...                      ");
    EXPECT_EQ(screen_text(12, 56, 60), want.percent + " %");
    EXPECT_EQ(screen_text(15, 20, 62), "All done, ASCII.DOX Created in current dir.");
    EXPECT_EQ(screen_text(16, 18, 63), "        [ Press any key to continue ]         ");
    for (int col = 18; col <= 63; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(shown_byte(10, col), 223);
        EXPECT_EQ(shown_byte(17, col), 220);
        for (int row : {11, 12, 14, 15, 16}) EXPECT_EQ(shown_attribute(row, col), 0x70) << "row " << row;
    }
    for (int col = 21; col <= 60; ++col) {
        SCOPED_TRACE(col);
        const bool filled = col < 21 + want.filled;
        EXPECT_EQ(shown_byte(13, col), filled ? ' ' : 176);
        EXPECT_EQ(shown_attribute(13, col), filled ? 0x11 : 0x1E);
    }
}

TEST_F(ExportBox, ShowsTheLastProgressAndThePromptAtTheKeyWait) {
    struct Case {
        const char* name;
        int lines;
        BoxPicture box;
    } cases[] = {
        {"no lines: no number, an empty bar", 0, {"   ", 0}},
        {"one line reads as done", 1, {"100", 40}},
        {"two lines end at 100 and a full bar", 2, {"100", 40}},
        {"many lines end at 100 and a full bar", 137, {"100", 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system(numbered_manual(c.lines));
        bool looked = false;
        headless_on_read([&](size_t) {
            looked = true;
            expect_box(c.box);
        });
        EXPECT_EQ(export_with_key().status, 0);
        EXPECT_TRUE(looked);
    }
}

TEST_F(ExportBox, ProgressRoundsTheNumberAndTruncatesTheBar) {
    struct Case {
        const char* name;
        int16_t line, count, bar_done_before;
        std::string percent;
        int16_t bar_done;
    } cases[] = {
        {"first line of two: 0 and an empty bar", 0, 2, 4, "  0", 4},
        {"last line of two: 100 and a full bar", 1, 2, 4, "100", 44},
        {"1.25 shows 1, no cell", 1, 81, 4, "  1", 4},
        {"2.5 shows 2, one cell", 2, 81, 4, "  2", 5},
        {"half way", 40, 81, 5, " 50", 24},
        {"99.95 shows 100 with the last cell unfilled", 1999, 2001, 4, "100", 43},
        {"the only line", 0, 1, 4, "100", 44},
        {"the bar never shrinks", 0, 2, 10, "  0", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        TextWindow box;
        window_create(&box, 0, 10, 46, 6, 0, 7);
        export_box_open(&box);
        EXPECT_EQ(export_box_progress(&box, c.line, c.count, c.bar_done_before), c.bar_done);
        EXPECT_EQ(screen_text(12, 56, 60), c.percent + " %");
        const int filled = c.bar_done - c.bar_done_before;
        for (int col = 21; col <= 60; ++col) {
            SCOPED_TRACE(col);
            const int box_col = col - 17;
            const bool now_filled = box_col >= c.bar_done_before && box_col < c.bar_done_before + filled;
            EXPECT_EQ(shown_attribute(13, col), now_filled ? 0x11 : 0x1E);
        }
        window_close(&box);
    }
}

TEST_F(ExportBox, LeavesTheMenuScreenAsItWas) {
    fresh_system(numbered_manual(30));
    // Down to the second choice, Enter, a key for the export, Esc.
    headless_feed(key(kKeyDown) + "\rx\x1b");
    std::vector<uint8_t> menu, in_export, after;
    headless_on_read([&](size_t n) {
        if (n == 2) menu = headless_screen();
        if (n == 3) in_export = headless_screen();
        if (n == 4) after = headless_screen();
    });
    EXPECT_TRUE(run_step([] { main_menu(); }).ended);
    ASSERT_FALSE(menu.empty());
    EXPECT_NE(in_export, menu);
    EXPECT_EQ(after, menu);
}

}  // namespace
