// The export against real file-system faults that hold when the tests run as
// root: something other than a regular file named ASCII.DOX, a write that
// fails (a file-size limit), and an unprivileged user's permissions. Each
// export runs in a child process with a bound, so a limit or a changed user
// never leaks into other tests and an export that would wait on a FIFO fails
// instead of hanging.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "fatal/fatal.h"
#include "tests/output/output_support.h"
#include "tests/support/system.h"

namespace {

using ExportFault = InTempDir;

constexpr uid_t kNobody = 65534;

bool nothing_to_prepare() { return true; }

void expect_fatal_exit(const ChildExport& run) {
    ASSERT_TRUE(run.finished) << "the export did not end within the bound";
    ASSERT_TRUE(run.prepared);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.first_row.substr(0, 34), kFatalNoExport);
    EXPECT_EQ(run.first_row.find_first_not_of(' ', 34), std::string::npos);
    EXPECT_FALSE(run.saw_done);
}

TEST_F(ExportFault, AnythingButARegularFileEndsTheExportAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> make;  // puts the thing named ASCII.DOX in place
    } cases[] = {
        {"a directory", [] { mkdir("ASCII.DOX", 0755); }},
        {"a FIFO", [] { mkfifo("ASCII.DOX", 0666); }},
        {"a link to a file",
         [] {
             write_file("target", "keep me");
             symlink("target", "ASCII.DOX");
         }},
        {"a link to nothing", [] { symlink("absent", "ASCII.DOX"); }},
        {"a link to a directory",
         [] {
             mkdir("sub", 0755);
             symlink("sub", "ASCII.DOX");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        std::filesystem::current_path(dir_);
        c.make();
        const auto kind_before = std::filesystem::symlink_status("ASCII.DOX").type();
        const std::set<std::string> names = directory_names();
        fresh_system(numbered_manual(3));
        const auto start = std::chrono::steady_clock::now();
        expect_fatal_exit(export_in_child(nothing_to_prepare));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(std::filesystem::symlink_status("ASCII.DOX").type(), kind_before);
        EXPECT_EQ(directory_names(), names);
        if (std::filesystem::exists("target")) {
            EXPECT_EQ(file_bytes("target"), "keep me");
        }
        if (std::filesystem::exists("sub")) {
            EXPECT_TRUE(std::filesystem::is_empty("sub"));
        }
    }
}

TEST_F(ExportFault, ADeviceIsNeverOpened) {
    // The null device: opening it would succeed and swallow the file.
    if (mknod("ASCII.DOX", S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    fresh_system(numbered_manual(3));
    expect_fatal_exit(export_in_child(nothing_to_prepare));
    EXPECT_EQ(std::filesystem::symlink_status("ASCII.DOX").type(), std::filesystem::file_type::character);
    EXPECT_EQ(directory_names(), std::set<std::string>{"ASCII.DOX"});
}

TEST_F(ExportFault, AWriteThatFailsKeepsThePreviousFile) {
    struct Case {
        const char* name;
        int lines;
        rlim_t limit;
    } cases[] = {
        {"fails while the lines are written", 2000, 1000},
        {"fails when the file is closed", 20, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("ASCII.DOX", "previous\r\n");
        fresh_system(numbered_manual(c.lines));
        headless_feed("x");
        const rlim_t limit = c.limit;
        expect_fatal_exit(export_in_child([limit] {
            // A write past the limit then fails with EFBIG instead of a signal.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limit, limit};
            return setrlimit(RLIMIT_FSIZE, &r) == 0;
        }));
        EXPECT_EQ(file_bytes("ASCII.DOX"), "previous\r\n");
        EXPECT_EQ(directory_names(), std::set<std::string>{"ASCII.DOX"});
    }
}

TEST_F(ExportFault, TheFileIsRefusedBeforeTheBoxIsOpened) {
    // No memory for the box's saved area: only a box opened first would say so.
    mkdir("ASCII.DOX", 0755);
    fresh_system(numbered_manual(3));
    headless_fail_alloc_from(headless_allocations() + 1);
    const RunResult r = run_step(export_ascii);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(headless_row_bytes(1).substr(0, 35), std::string(kFatalNoExport) + " ");
}

TEST_F(ExportFault, ABoxThatCannotOpenLeavesThePreviousFileAndNoOpenFile) {
    // More runs than the file services have handles: each run's open file
    // goes with the run, as it goes with a process.
    write_file("ASCII.DOX", "previous\r\n");
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        fresh_system(numbered_manual(3));
        headless_fail_alloc_from(headless_allocations() + 1);
        const RunResult r = run_step(export_ascii);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(headless_row_bytes(1).substr(0, 25), std::string(kFatalNoMemory) + " ");
    }
    fresh_system();
    EXPECT_EQ(file_bytes("ASCII.DOX"), "previous\r\n");
    EXPECT_EQ(directory_names(), std::set<std::string>{"ASCII.DOX"});
    fresh_system("new\n");
    headless_feed("x");
    EXPECT_EQ(run_step(export_ascii).status, 0);
    EXPECT_EQ(file_bytes("ASCII.DOX"), "new\r\n");
}

// As the unprivileged user: gives up root for good in the child.
bool become_nobody() {
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

TEST_F(ExportFault, UnprivilegedUserKeepsWhatSheMayNotWrite) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    struct Case {
        const char* name;
        uid_t dir_owner;
        bool file_exists;
        mode_t file_mode;
        bool exported;
    } cases[] = {
        {"a directory she may not write", 0, true, 0666, false},
        {"a read-only ASCII.DOX of her own", kNobody, true, 0444, false},
        {"her own directory and file: replaced", kNobody, true, 0644, true},
        {"her own directory, no file: created", kNobody, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = dir_ + "/" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(chown(dir.c_str(), c.dir_owner, c.dir_owner), 0);
        const std::string file = dir + "/ASCII.DOX";
        if (c.file_exists) {
            write_file(file, "previous\r\n");
            ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(chmod(file.c_str(), c.file_mode), 0);
        }
        fresh_system("new\n");
        headless_feed("x");
        const ChildExport run =
            export_in_child([&dir] { return chdir(dir.c_str()) == 0 && become_nobody(); });
        if (c.exported) {
            ASSERT_TRUE(run.finished && run.prepared);
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(run.saw_done);
            EXPECT_EQ(file_bytes(file), "new\r\n");
        } else {
            expect_fatal_exit(run);
            EXPECT_EQ(file_bytes(file), "previous\r\n");
        }
        EXPECT_EQ(directory_names(dir),
                  c.file_exists || c.exported ? std::set<std::string>{"ASCII.DOX"} : std::set<std::string>{});
    }
}

}  // namespace
