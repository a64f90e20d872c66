// The export on a real terminal: the box's texts, the full bar and the
// figure at their cells, ASCII.DOX on disk byte for byte (replacing what was
// there), the menu intact after a key; and the fatal exit when ASCII.DOX
// cannot be created, its message left on the normal screen in the console
// colour of that moment, status 255 and the terminal as it was found.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

namespace {

const DosColours kBar{1, 1, false};

// The box after the last line: frame column 17, interior columns 18-63 of
// rows 11-16, edges on rows 10 and 17.
std::vector<ScreenRun> finished_box() {
    std::vector<ScreenRun> runs = box_edges(18, 46, 10, 17);
    const std::vector<ScreenRun> interior = {
        {11, 18, "   ", kBoxText},
        {11, 21, "Creating ASCII DoX...", kBoxText},
        {11, 42, std::string(22, ' '), kBoxText},
        {12, 18, std::string(38, ' '), kBoxText},
        {12, 56, "100 %", kBoxText},
        {12, 61, "   ", kBoxText},
        {13, 18, "   ", kBoxText},
        {13, 21, std::string(40, ' '), kBar},
        {13, 61, "   ", kBoxText},
        {14, 18, std::string(46, ' '), kBoxText},
        {15, 18, "  ", kBoxText},
        {15, 20, "All done, ASCII.DOX Created in current dir.", kBoxText},
        {15, 63, " ", kBoxText},
        {16, 18, std::string(8, ' '), kBoxText},
        {16, 26, "[ Press any key to continue ]", kBoxText},
        {16, 55, std::string(9, ' '), kBoxText},
    };
    runs.insert(runs.end(), interior.begin(), interior.end());
    return runs;
}

}  // namespace

TEST(ExportOnTerminal, TheBoxTheFileAndTheMenuIntactAfterAKey) {
    PtySession reader;
    const std::string file = reader.directory() + "/ASCII.DOX";
    std::ofstream(file, std::ios::binary) << export_file() << export_file();
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press(kDown));
    const std::string menu = reader.screen_dump();
    // The frame columns 17 and 64 are not painted: they keep the menu.
    std::vector<ScreenRun> frame_columns;
    for (int row = 10; row <= 17; ++row)
        for (int column : {17, 64})
            frame_columns.push_back(
                {row, column, reader.text(row, column, 1), reader.cell_colours(row, column)});

    ASSERT_TRUE(reader.press("\r"));
    reader.expect_runs(finished_box());
    reader.expect_runs(frame_columns);
    EXPECT_FALSE(reader.cursor_visible());
    EXPECT_EQ(file_bytes(file), export_file()) << "ASCII.DOX replaced, every line then CR LF";

    ASSERT_TRUE(reader.press("q"));
    EXPECT_EQ(reader.screen_dump(), menu);
    reader.expect_runs(menu_screen(1));
    EXPECT_EQ(reader.bells(), 0);
    leave_from_menu(reader);
}

TEST(ExportOnTerminal, AnExportThatCannotCreateTheFileEndsWithItsMessage) {
    struct Case {
        const char* name;
        bool viewer_first;  // else an export that works first
        DosColours message;
    } cases[] = {
        {"after a visit to the viewer, which left black on light grey in force", true, {0, 7, false}},
        {"after an export that worked", false, {7, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
        const std::string file = reader.directory() + "/ASCII.DOX";
        ASSERT_TRUE(reader.wait_idle());
        if (c.viewer_first) {
            ASSERT_TRUE(reader.press("\r"));
            ASSERT_TRUE(reader.press(kEsc));
            ASSERT_TRUE(reader.press(kDown));
        } else {
            ASSERT_TRUE(reader.press(kDown));
            ASSERT_TRUE(reader.press("\r"));
            ASSERT_TRUE(reader.press(" "));
            ASSERT_EQ(unlink(file.c_str()), 0);
        }
        ASSERT_EQ(mkdir(file.c_str(), 0755), 0) << "a directory named ASCII.DOX in the way";
        reader.send("\r");
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_status(), 255);
        EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox") << "the normal screen's earlier content stays";
        reader.expect_runs({{2, 1, "ERROR: Could not create ASCII.DOX!", c.message}});
        EXPECT_EQ(reader.text(2, 35, 46), std::string(46, ' '));
        EXPECT_EQ(reader.cursor_row(), 3) << "the prompt comes on the next line";
        EXPECT_EQ(reader.cursor_column(), 1);
        expect_terminal_restored(reader);
    }
}

// Past the file size limit (ulimit -f) a write fails like any other failed
// write: the fatal exit with its message, nothing left on disk, instead of
// the end by SIGXFSZ with the terminal raw. The limit is the reader's only:
// the test lowers its own around the start and raises it at once.
TEST(ExportOnTerminal, TheFileSizeLimitEndsTheExportWithItsMessage) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_GT(export_file().size(), small.rlim_cur) << "the export must be larger than the limit";
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press(kDown));
    reader.send("\r");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_signal(), 0);
    EXPECT_EQ(reader.exit_status(), 255);
    EXPECT_EQ(reader.text(2, 1, 34), "ERROR: Could not create ASCII.DOX!");
    expect_terminal_restored(reader);
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + reader.directory() + "')\"").c_str()), 0)
        << "nothing left in the directory";
}
