// What the authoring tools do with the files they are given, run as the
// author runs them: a failed run leaves every file of the folder as it was
// (nothing removed, nothing replaced, no temporary left), says in one line
// which file and why, and ends by itself whatever the files are.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What each entry of a folder is, by name, to compare before and after a run.
std::map<std::string, std::string> folder_state(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat seen {};
        const std::string path = entry.path().string();
        lstat(path.c_str(), &seen);
        std::string what;
        if (S_ISREG(seen.st_mode)) what = "file " + std::to_string(seen.st_ino) + " " + file_text(path);
        if (S_ISDIR(seen.st_mode)) what = "directory";
        if (S_ISFIFO(seen.st_mode)) what = "fifo";
        if (S_ISCHR(seen.st_mode))
            what =
                "device " + std::to_string(major(seen.st_rdev)) + ":" + std::to_string(minor(seen.st_rdev));
        if (S_ISLNK(seen.st_mode)) what = "link to " + fs::read_symlink(path).string();
        state[entry.path().filename().string()] = what;
    }
    return state;
}

std::string one_row_screen(const std::string& glyphs) {
    std::string text = "palette\nR  light red on black\nglyphs\n" + glyphs + "\n" + std::string(24, '\n');
    return text + "colours\n" + std::string(glyphs.size(), 'R') + "\n" + std::string(24, '\n');
}

struct Tool {
    const char* program;
    const char* input;  // a file name the tool takes
    std::string good;   // content it accepts
    std::string bad;    // content it refuses
};

const Tool kTools[] = {
    {"zoqdox-image", "in.txt", "A manual\n", "a\ttab\n"},
    {"zoqdox-pack", "in.screen", one_row_screen("Hi"), one_row_screen("a\xE2\x82\xAC")},
};

class ToolFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zoqdox-tool-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A fresh working folder holding IN (the tool's good input) and BAD.
    fs::path fresh_folder(const Tool& tool) {
        fs::remove_all(work());
        fs::create_directory(work());
        fs::permissions(work(), fs::perms::all);
        std::ofstream(work() / tool.input, std::ios::binary) << tool.good;
        std::ofstream(work() / "bad.txt", std::ios::binary) << tool.bad;
        std::ofstream(work() / "bad.screen", std::ios::binary) << tool.bad;
        return work();
    }
    // Runs a shell command line in the working folder; its exit status, or
    // 124 when it had to be stopped after 10 s.
    int shell(const std::string& line) {
        const std::string command =
            "cd '" + work().string() + "' && " + line + " 2>'" + errors().string() + "'";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    int run(const Tool& tool, const std::string& arguments, const std::string& prefix = "") {
        return shell(prefix + "timeout -s KILL 10 '" ZOQDOX_BINARY_DIR "/" + tool.program + "' " + arguments);
    }
    std::string diagnostics() const { return file_text(errors()); }
    fs::path work() const { return root_ / "work"; }
    fs::path errors() const { return root_ / "stderr"; }

    fs::path root_;
};

// IN stands for the tool's input file, BAD for a file it refuses.
std::string with_names(std::string text, const Tool& tool) {
    for (size_t at; (at = text.find("IN")) != std::string::npos;) text.replace(at, 2, tool.input);
    for (size_t at; (at = text.find("BAD")) != std::string::npos;)
        text.replace(at, 3,
                     std::string("bad.") + (std::string(tool.input).ends_with(".txt") ? "txt" : "screen"));
    return text;
}

}  // namespace

TEST_F(ToolFiles, AFailedRunLeavesEveryFileAsItWasAndSaysWhy) {
    const struct {
        const char* name;
        const char* setup;      // shell commands run in the folder first
        const char* arguments;  // IN and BAD as above
        int status;
        const char* named;   // the file the one line names
        const char* reason;  // what it says of it
    } cases[] = {
        {"the output is the input", "", "IN IN", 1, "IN", "is the input file"},
        {"the output is a hard link to the input", "ln IN out", "IN out", 1, "out", "is the input file"},
        {"the output is an empty directory", "mkdir out", "IN out", 1, "out", "is a directory"},
        {"the output is a FIFO", "mkfifo out", "IN out", 1, "out", "is a FIFO"},
        {"the output is a link to another file", "echo keep >other && ln -s other out", "IN out", 1, "out",
         "symbolic link"},
        {"the output's folder does not exist", "", "IN nowhere/out", 1, "nowhere/out",
         "no such file or directory"},
        {"the input does not exist", "echo previous >out", "missing out", 1, "missing",
         "no such file or directory"},
        {"the input is a directory", "mkdir folder && echo previous >out", "folder out", 1, "folder",
         "is a directory"},
        {"the input is a FIFO", "mkfifo fifo && echo previous >out", "fifo out", 1, "fifo", "is a FIFO"},
        {"the input is refused, the output kept", "echo previous >out", "BAD out", 1, "BAD", "error:"},
        {"the output forgotten", "", "IN", 2, "", "usage:"},
        {"the output forgotten after an option", "", "--bin IN", 2, "", "usage:"},
    };
    for (const Tool& tool : kTools) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tool.program) + ": " + c.name);
            fresh_folder(tool);
            ASSERT_EQ(shell(with_names(c.setup, tool)), 0) << diagnostics();
            const auto before = folder_state(work());
            EXPECT_EQ(run(tool, with_names(c.arguments, tool)), c.status);
            EXPECT_EQ(folder_state(work()), before);
            const std::string text = diagnostics();
            EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
            EXPECT_EQ(text.rfind(with_names(c.named, tool), 0), 0u) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
}

TEST_F(ToolFiles, ADeviceNodeAsOutputIsNeitherRemovedNorFilled) {
    // A copy of /dev/full's node: filled, it would have become a regular file.
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.program);
        fresh_folder(tool);
        if (shell("mknod out c 1 7") != 0) GTEST_SKIP() << "mknod needs root";
        const auto before = folder_state(work());
        EXPECT_EQ(run(tool, with_names("IN out", tool)), 1);
        EXPECT_EQ(folder_state(work()), before);
        EXPECT_NE(diagnostics().find("out: error: "), std::string::npos) << diagnostics();
        EXPECT_NE(diagnostics().find("is a device"), std::string::npos) << diagnostics();
    }
}

TEST_F(ToolFiles, AnInputThatMayNotBeReadIsNamedWithTheReason) {
    // As root every file can be read: the tool runs as an unprivileged user.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to change to another user";
    const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.program);
        fresh_folder(tool);
        ASSERT_EQ(shell(with_names("chmod 000 IN", tool)), 0);
        if (shell(as_nobody + "test -x '" ZOQDOX_BINARY_DIR "/" + tool.program + "'") != 0)
            GTEST_SKIP() << "the build folder is closed to other users";
        const auto before = folder_state(work());
        EXPECT_EQ(run(tool, with_names("IN out", tool), as_nobody), 1);
        EXPECT_EQ(folder_state(work()), before);
        EXPECT_EQ(diagnostics(), with_names("IN: error: cannot read the file: permission denied\n", tool));
    }
}

TEST_F(ToolFiles, ASuccessReplacesTheOutputWholeAndLeavesNoTemporary) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.program);
        fresh_folder(tool);
        std::ofstream(work() / "out", std::ios::binary) << "previous";
        auto expected = folder_state(work());
        ASSERT_EQ(run(tool, with_names("IN out", tool)), 0) << diagnostics();
        const auto after = folder_state(work());
        EXPECT_NE(after.at("out"), expected.at("out"));
        expected.erase("out");
        auto others = after;
        others.erase("out");
        EXPECT_EQ(others, expected);
        EXPECT_EQ(diagnostics(), "");
        struct stat seen {};
        ASSERT_EQ(stat((work() / "out").c_str(), &seen), 0);
        const mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(seen.st_mode & 0777, 0666 & ~mask) << "the mode a new file gets, not a temporary's";
    }
}

TEST_F(ToolFiles, AnOutputTheUserMayNotWriteIsNotReplaced) {
    // As root every file may be written: then the tool runs as an unprivileged
    // user in a folder open to all, on a file it does not own.
    const bool root = geteuid() == 0;
    const std::string as_nobody = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.program);
        fresh_folder(tool);
        ASSERT_EQ(shell("echo kept >out && chmod 0444 out"), 0);
        if (root && shell(as_nobody + "test -x '" ZOQDOX_BINARY_DIR "/" + tool.program + "'") != 0)
            GTEST_SKIP() << "the build folder is closed to other users";
        const auto before = folder_state(work());
        EXPECT_EQ(run(tool, with_names("IN out", tool), as_nobody), 1);
        EXPECT_EQ(folder_state(work()), before);
        EXPECT_EQ(diagnostics(), "out: error: cannot write the " +
                                     std::string(tool.input == std::string("in.txt") ? "image" : "screen") +
                                     " here: may not be written by you (mode 0444), so it is not replaced\n");
        struct stat seen {};
        ASSERT_EQ(stat((work() / "out").c_str(), &seen), 0);
        EXPECT_EQ(seen.st_mode & 07777, 0444u);
    }
}

TEST_F(ToolFiles, AFileOfAnotherKindIsRefusedByWhatItIsWithoutItsBytes) {
    // Each starts as the format does and holds an escape sequence, as a
    // picture's compressed bytes may.
    const std::string tail = std::string("\x1B[2J\x1B]0;title\x07 \xFF\xFE\x80", 16);
    std::string bmp = "BM" + std::string("\x24\x00\x00\x00", 4) + std::string(8, '\0') + tail;
    bmp.resize(36, '\0');
    const struct {
        const char* kind;
        std::string bytes;
    } cases[] = {
        {"a PNG picture", "\x89PNG\r\n\x1A\n" + tail},
        {"a JPEG picture", "\xFF\xD8\xFF\xE0" + tail},
        {"a GIF picture", "GIF89a" + tail},
        {"a GIF picture", "GIF87a" + tail},
        {"a BMP picture", bmp},
        {"a PDF document", "%PDF-1.7\n" + tail},
        {"a gzip-compressed file", "\x1F\x8B\x08" + tail},
    };
    for (const Tool& tool : kTools) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tool.program) + ": " + c.kind);
            fresh_folder(tool);
            std::ofstream(work() / "picture", std::ios::binary) << c.bytes;
            const auto before = folder_state(work());
            EXPECT_EQ(run(tool, "picture out"), 1);
            EXPECT_EQ(run(tool, "--check picture"), 1);
            EXPECT_EQ(folder_state(work()), before);
            const std::string text = diagnostics();
            EXPECT_EQ(text.rfind(std::string("picture: error: this is ") + c.kind + ", not ", 0), 0u) << text;
            for (char ch : text) {
                const auto byte = static_cast<unsigned char>(ch);
                EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << "a raw byte echoed: " << text;
            }
        }
    }
    // Text that starts with "BM" is not a BMP.
    fresh_folder(kTools[0]);
    std::ofstream(work() / "manual.txt", std::ios::binary) << "BMX manual\n";
    EXPECT_EQ(run(kTools[0], "--check manual.txt"), 0) << diagnostics();
}

TEST_F(ToolFiles, AnInputLargerThanTheToolTakesIsRefusedAtOnceWithItsSizeAndTheLimit) {
    const struct {
        const Tool& tool;
        const char* options;
        long size;
        const char* message;
    } cases[] = {
        {kTools[0], "", 64L << 20,
         "big: error: cannot read the file: the file is 67108864 bytes, more than the 1200000 this tool "
         "reads (four times --image-bytes, the build's ZOQDOX_IMAGE_BYTES: a larger image reads more)\n"},
        {kTools[0], "", 1200001,
         "big: error: cannot read the file: the file is 1200001 bytes, more than the 1200000 this tool "
         "reads (four times --image-bytes, the build's ZOQDOX_IMAGE_BYTES: a larger image reads more)\n"},
        {kTools[0], "--image-bytes 2000 ", 8001,
         "big: error: cannot read the file: the file is 8001 bytes, more than the 8000 this tool reads"
         " (four times --image-bytes, the build's ZOQDOX_IMAGE_BYTES: a larger image reads more)\n"},
        {kTools[1], "", 4194305,
         "big: error: cannot read the file: the file is 4194305 bytes, more than the 4194304 this tool "
         "reads\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool.program) + " " + std::to_string(c.size));
        fresh_folder(c.tool);
        ASSERT_EQ(shell("truncate -s " + std::to_string(c.size) + " big"), 0);
        const auto before = folder_state(work());
        EXPECT_EQ(run(c.tool, std::string(c.options) + "big out"), 1);
        EXPECT_EQ(folder_state(work()), before);
        EXPECT_EQ(diagnostics(), c.message);
    }
    // At the limit the file is read (and refused for what it holds: NULs).
    fresh_folder(kTools[0]);
    ASSERT_EQ(shell("truncate -s 8000 big"), 0);
    EXPECT_EQ(run(kTools[0], "--check --image-bytes 2000 big"), 1);
    EXPECT_EQ(diagnostics().find("this tool reads"), std::string::npos) << diagnostics();
}
