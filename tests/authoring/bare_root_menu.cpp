// The reader an author made inside a bare Debian root, run there as the
// author in a pseudo-terminal of the root's own devpts, with the root's
// terminfo: the menu's two choices as the reader paints them, Down moving
// the highlight, Esc then a key leaving with status 0, the author's title
// and farewell, the terminal as it was found.
//   zoqdox_bare_root_menu ROOT USER FOLDER READER
// FOLDER and READER as the root sees them; the reader carries the example
// author's identity (examples/author/README.md).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

namespace {

std::string root;
std::string user;
std::string folder;
std::string program;

PtyOptions in_root(const std::string& term) {
    return PtyOptions()
        .with_term(term)
        .with_ptmx(root + "/dev/pts/ptmx")
        .with_environment("HOME=/home/" + user)
        .with_environment("LANG=C.UTF-8")
        .with_program("/usr/sbin/chroot")
        .with_arguments(
            {"--userspec=" + user + ":" + user, root, "/usr/bin/env", "--chdir=" + folder, program});
}

}  // namespace

// xterm and the Linux console, the two entries of a bare system's
// ncurses-base an author's terminal is likely to name; xterm's saves the
// title with the alternate screen, so the reader sets it there.
TEST(BareRoot, MenuShowsAndTheReaderLeavesTheTerminalAsFound) {
    const struct {
        const char* term;
        const char* down;
        const char* title;
    } cases[] = {{"xterm", "\x1bOB", "Garden Club Handbook"}, {"linux", "\x1b[B", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PtySession reader(in_root(c.term));
        ASSERT_TRUE(reader.wait_idle()) << "the menu is up";
        const std::string terminal =
            std::filesystem::read_symlink("/proc/" + std::to_string(reader.pid()) + "/fd/0").string();
        EXPECT_EQ(terminal.rfind(root + "/dev/pts/", 0), 0u)
            << "its terminal is the root's own: " << terminal;
        EXPECT_EQ(reader.title(), c.title);
        reader.expect_runs(menu_choice_row(0, true));
        reader.expect_runs(menu_choice_row(1, false));
        ASSERT_TRUE(reader.press(c.down));
        reader.expect_runs(menu_choice_row(0, false));
        reader.expect_runs(menu_choice_row(1, true));
        ASSERT_TRUE(reader.press(e2e::kEsc)) << "the closing screen waits for a key";
        reader.send(" ");
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_status(), 0);
        reader.expect_runs({
            {1, 1, "Happy gardening from the ", {10, 0, false}},
            {1, 26, "Garden Club", {14, 0, false}},
            {1, 37, ", \x85 bient\x93t!", {10, 0, false}},
        });
        e2e::expect_terminal_restored(reader);
    }
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: zoqdox_bare_root_menu ROOT USER FOLDER READER\n");
        return 2;
    }
    root = argv[1];
    user = argv[2];
    folder = argv[3];
    program = argv[4];
    return RUN_ALL_TESTS();
}
