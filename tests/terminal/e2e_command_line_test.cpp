// The reader's command line: --help, --version and --export work without
// the terminal; anything else is one usage line and status 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/identity.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

namespace {

struct ReaderRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_all(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Where the reader's standard output goes and what limits it runs under.
struct RunSetting {
    std::string out_path;               // a file to open for standard output; "" a pipe read here
    bool out_closed = false;            // a pipe whose reading end is closed at once
    rlim_t file_limit = RLIM_INFINITY;  // RLIMIT_FSIZE, in bytes
    bool unprivileged = false;          // as root: without the capabilities that pass permissions
};

// Runs the reader with arguments in directory, standard input from
// /dev/null and its two outputs captured (neither is a terminal), every
// signal's disposition the default one (a test runner may ignore SIGPIPE).
ReaderRun run_reader(const std::string& directory, const std::vector<std::string>& arguments,
                     const RunSetting& setting = {}) {
    int out[2];
    int err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    std::vector<std::string> words;
    if (setting.unprivileged && geteuid() == 0)
        words = {"/usr/bin/setpriv", "--bounding-set=-all", "--inh-caps=-all", "--"};
    words.push_back(ZOQDOX_BINARY_DIR "/zoqdox");
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (setting.out_closed) close(out[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        if (setting.out_path.empty()) {
            dup2(out[1], 1);
        } else {
            const int file = open(setting.out_path.c_str(), O_WRONLY);
            if (file < 0) _exit(122);
            dup2(file, 1);
        }
        dup2(err[1], 2);
        if (!setting.out_closed) close(out[0]);
        close(err[0]);
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        const rlimit limit{setting.file_limit, setting.file_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
        if (chdir(directory.c_str()) != 0) _exit(120);
        char term[] = "TERM=xterm-256color";
        char* envp[] = {term, nullptr};
        execve(argv[0], argv.data(), envp);
        _exit(121);
    }
    close(out[1]);
    close(err[1]);
    ReaderRun run;
    // Standard error is small; read the larger stream first.
    if (!setting.out_closed) run.out = read_all(out[0]);
    run.err = read_all(err[0]);
    if (!setting.out_closed) close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/zoqdox-cli-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_;
};

}  // namespace

TEST_F(CommandLine, VersionAndHelpGoToStandardOutput) {
    const ReaderRun version = run_reader(dir_, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out,
              std::string(kIdentityProgram) + " (" + kIdentityTitle + ") " + kIdentityVersion + "\n");
    EXPECT_EQ(version.err, "");

    const ReaderRun help = run_reader(dir_, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + kIdentityProgram + " ", 0), 0u) << help.out;
    const std::string man = std::string("man ") + kIdentityProgram;
    for (const std::string& named : {std::string("--export FILE"), std::string("--version"),
                                     std::string("F1"), std::string("F2"), std::string("Esc"), man})
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    int lines = 0;
    for (char c : help.out) lines += c == '\n' ? 1 : 0;
    EXPECT_LE(lines, 24) << "the help fits one screen";
}

TEST_F(CommandLine, OtherArgumentsGiveOneUsageLineAndStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"file.txt"},
        {"--export"},
        {"--export="},
        {"--help", "extra"},
        {"--version", "--help"},
        {"--export", "a", "b"},
        {"-h"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : ""));
        const ReaderRun run = run_reader(dir_, arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_NE(run.err.find(std::string("usage: ") + kIdentityProgram + " "), std::string::npos)
            << run.err;
    }
}

TEST_F(CommandLine, ExportWritesTheMenusBytesToAFileOrStandardOutput) {
    const std::string want = e2e::export_file();
    const ReaderRun to_stdout = run_reader(dir_, {"--export", "-"});
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.err, "");
    EXPECT_TRUE(to_stdout.out == want) << "standard output differs from the export's bytes";

    // An earlier file is replaced whole, in a directory the name names too.
    ASSERT_EQ(mkdir((dir_ + "/out").c_str(), 0755), 0);
    { std::ofstream(dir_ + "/out/docs.txt") << std::string(100000, 'x'); }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--export", "out/docs.txt"}, {"--export=out/docs.txt"}}) {
        SCOPED_TRACE(arguments.front());
        const ReaderRun to_file = run_reader(dir_, arguments);
        EXPECT_EQ(to_file.status, 0);
        EXPECT_EQ(to_file.out + to_file.err, "");
        EXPECT_TRUE(slurp(dir_ + "/out/docs.txt") == want) << "the file differs from the export's bytes";
    }
    EXPECT_EQ(std::system(("test \"$(ls -A '" + dir_ + "/out')\" = docs.txt").c_str()), 0)
        << "nothing is left beside the file";
    EXPECT_NE(access((dir_ + "/" + kIdentityExportName).c_str(), F_OK), 0)
        << "the menu's file is not written";
}

// Each failure is one line that names the file and says why, as the system
// says it; real failures, which hold as root too.
TEST_F(CommandLine, ExportFailuresSayWhy) {
    ASSERT_EQ(mkdir((dir_ + "/taken").c_str(), 0755), 0);
    { std::ofstream(dir_ + "/target") << "keep"; }
    ASSERT_EQ(symlink("target", (dir_ + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((dir_ + "/locked").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir_ + "/locked").c_str(), 0555), 0);
    const struct {
        const char* name;
        RunSetting setting;
        const char* why;
    } cases[] = {
        {"taken", {}, "Is a directory"},
        {"link", {}, "Is a symbolic link"},
        {"fifo", {}, "Is a FIFO"},
        {"/dev/null", {}, "Is a device"},
        {"missing/docs.txt", {}, "No such file or directory"},
        {"new/", {}, "Is a directory"},
        {"locked/docs.txt", {"", false, RLIM_INFINITY, true}, "Permission denied"},
        {"big.txt", {"", false, 16 * 1024, false}, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReaderRun run = run_reader(dir_, {"--export", c.name}, c.setting);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  std::string(kIdentityProgram) + ": could not create " + c.name + ": " + c.why + "\n");
    }
    EXPECT_EQ(slurp(dir_ + "/target"), "keep");
    EXPECT_EQ(
        std::system(
            ("test \"$(ls -A '" + dir_ + "' | tr '\\n' ' ')\" = 'fifo link locked taken target '").c_str()),
        0)
        << "nothing left beside what was there";
}

// A write to standard output that fails (a full device, a pipe closed by
// its reader) is one line on standard error and status 1, for every option
// that writes there.
TEST_F(CommandLine, AFailedWriteToStandardOutputSaysSo) {
    const std::string full = ": could not write to standard output: No space left on device\n";
    const struct {
        std::vector<std::string> arguments;
        RunSetting setting;
        std::string err;
    } cases[] = {
        {{"--help"}, {"/dev/full"}, full},
        {{"--version"}, {"/dev/full"}, full},
        {{"--export", "-"},
         {"/dev/full"},
         ": could not write the export to standard output: No space left on device\n"},
        {{"--export", "-"}, {"", true}, ": could not write the export to standard output: Broken pipe\n"},
        {{"--help"}, {"", true}, ": could not write to standard output: Broken pipe\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + (c.setting.out_closed ? " into a closed pipe" : " > /dev/full"));
        const ReaderRun run = run_reader(dir_, c.arguments, c.setting);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, kIdentityProgram + c.err);
    }
}

TEST(CommandLineOnTerminal, OptionsLeaveTheTerminalAlone) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        PtySession reader(PtyOptions().with_arguments({option}));
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_status(), 0);
        EXPECT_EQ(reader.output().find('\x1b'), std::string::npos) << "no terminal control was sent";
        EXPECT_FALSE(reader.alternate_screen());
        EXPECT_TRUE(reader.settings_restored());
        EXPECT_EQ(reader.title(), "");
    }
}
