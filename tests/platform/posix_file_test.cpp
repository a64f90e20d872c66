// DOS text-mode files on POSIX: the translation of LF to CR LF, the
// temporary file that only becomes the name at a good close, and what is
// left when something goes wrong.
#include "platform/posix_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/output/output_support.h"

namespace {

using DosFile = InTempDir;

TEST_F(DosFile, WritesLineFeedsAsCrLfAndEverythingElseUnchanged) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::string bytes;
    } cases[] = {
        {"one line", {"abc\n"}, "abc\r\n"},
        {"empty lines", {"\n", "\n"}, "\r\n\r\n"},
        {"a CR alone and the end-of-file byte stay", {"a\rb\x1a"}, "a\rb\x1a"},
        {"nothing written", {}, ""},
        {"across the write buffer",
         {std::string(3000, '\n'), "x"},
         [] {
             std::string s;
             for (int i = 0; i < 3000; ++i) s += "\r\n";
             return s + "x";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int file = dosfile_create("OUT.TXT");
        ASSERT_GE(file, 0);
        for (const std::string& w : c.writes) EXPECT_EQ(dosfile_write(file, w.data(), w.size()), 1);
        EXPECT_EQ(dosfile_close(file), 1);
        EXPECT_EQ(file_bytes("OUT.TXT"), c.bytes);
        EXPECT_EQ(directory_names(), std::set<std::string>{"OUT.TXT"});
    }
}

TEST_F(DosFile, TheNameShowsThePreviousFileUntilTheClose) {
    write_file("OUT.TXT", "old");
    const int file = dosfile_create("OUT.TXT");
    ASSERT_GE(file, 0);
    EXPECT_EQ(dosfile_write(file, std::string(10000, 'n').data(), 10000), 1);
    EXPECT_EQ(file_bytes("OUT.TXT"), "old");
    EXPECT_EQ(dosfile_close(file), 1);
    EXPECT_EQ(file_bytes("OUT.TXT"), std::string(10000, 'n'));
}

TEST_F(DosFile, ALinkThatAppearsBeforeTheCloseIsNotReplaced) {
    write_file("target", "keep");
    const int file = dosfile_create("OUT.TXT");
    ASSERT_GE(file, 0);
    EXPECT_EQ(dosfile_write(file, "new\n", 4), 1);
    ASSERT_EQ(symlink("target", "OUT.TXT"), 0);
    EXPECT_EQ(dosfile_close(file), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("OUT.TXT"));
    EXPECT_EQ(file_bytes("target"), "keep");
    EXPECT_EQ(directory_names(), (std::set<std::string>{"OUT.TXT", "target"}));
}

TEST_F(DosFile, ANameWithADirectoryIsWrittenInThatDirectory) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    write_file("sub/OUT.TXT", "old");
    const int file = dosfile_create("sub/OUT.TXT");
    ASSERT_GE(file, 0);
    EXPECT_EQ(dosfile_write(file, "new\n", 4), 1);
    EXPECT_EQ(file_bytes("sub/OUT.TXT"), "old");
    EXPECT_EQ(dosfile_close(file), 1);
    EXPECT_EQ(file_bytes("sub/OUT.TXT"), "new\r\n");
    EXPECT_EQ(directory_names(), std::set<std::string>{"sub"});
    for (const char* refused : {"sub/", "sub", "missing/OUT.TXT", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(dosfile_create(refused), -1);
    }
}

TEST_F(DosFile, StandardOutputIsWrittenInTextModeToo) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        const int file = dosfile_stdout();
        const int wrote = file >= 0 ? dosfile_write(file, "a\nb\n", 4) : 0;
        _exit(wrote == 1 && dosfile_close(file) == 1 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    close(pipe_ends[1]);
    std::string got;
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got, "a\r\nb\r\n");
    EXPECT_EQ(directory_names(), std::set<std::string>{});
}

TEST_F(DosFile, ANewFileGetsTheModeOfAPlainCreate) {
    const mode_t previous = umask(027);
    const int file = dosfile_create("OUT.TXT");
    umask(previous);
    ASSERT_GE(file, 0);
    EXPECT_EQ(dosfile_close(file), 1);
    struct stat st {};
    ASSERT_EQ(stat("OUT.TXT", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DosFile, HandlesThatAreNotOpenFail) {
    const int file = dosfile_create("OUT.TXT");
    ASSERT_GE(file, 0);
    EXPECT_EQ(dosfile_close(file), 1);
    for (int handle : {file, -1, 4, 1000}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(dosfile_write(handle, "x", 1), 0);
        EXPECT_EQ(dosfile_close(handle), 0);
    }
    EXPECT_EQ(file_bytes("OUT.TXT"), "");
}

TEST_F(DosFile, AProcessThatEndsWithAFileOpenLeavesNothingBehind) {
    const int probe = open(".", O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files (O_TMPFILE)";
    close(probe);
    write_file("OUT.TXT", "old");
    const pid_t pid = fork();
    if (pid == 0) {
        // Ends as the reader's own exit does: no clean-up of any kind.
        const int file = dosfile_create("OUT.TXT");
        _exit(file >= 0 && dosfile_write(file, std::string(10000, 'p').data(), 10000) == 1 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(directory_names(), std::set<std::string>{"OUT.TXT"});
    EXPECT_EQ(file_bytes("OUT.TXT"), "old");
}

// Where a file cannot be unnamed (here: no /proc to name it through later,
// as in a container without it) the bytes go to a hidden name beside the
// file; a request to end that comes while it is open removes it, as the
// command-line export asks. Needs a mount namespace of its own (root).
TEST_F(DosFile, ARequestToEndRemovesTheHiddenNameOfAFileStillOpen) {
    write_file("OUT.TXT", "old");
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
                _exit(77);
            dosfile_remove_on_signals();
            const int file = dosfile_create("OUT.TXT");
            if (file < 0 || dosfile_write(file, std::string(10000, 'p').data(), 10000) != 1) _exit(1);
            if (write(ready[1], "r", 1) != 1) _exit(1);
            pause();
            _exit(2);
        }
        ASSERT_GT(pid, 0);
        close(ready[1]);
        char byte = 0;
        const bool created = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!created) {
            int status = -1;
            waitpid(pid, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
                GTEST_SKIP() << "no mount namespace of its own";
            FAIL() << "the file was not created";
        }
        const bool hidden = directory_names().size() == 2;
        kill(pid, hidden ? sig : SIGKILL);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(hidden) << "no hidden name beside OUT.TXT";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended by the signal";
        const std::set<std::string> left = directory_names();
        EXPECT_EQ(left, std::set<std::string>{"OUT.TXT"});
        EXPECT_EQ(file_bytes("OUT.TXT"), "old");
        for (const std::string& name : left)
            if (name != "OUT.TXT") unlink(name.c_str());
    }
}

}  // namespace
