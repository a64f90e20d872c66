// The reader inside real GNU screen and tmux, each alone and each inside
// the other, with their defaults, typed on their terminal (the
// pseudo-terminal of the test): one Esc leaves the viewer, although screen
// would hold a lone Esc while mouse tracking is on and tmux holds it for its
// escape time; Esc and a key typed at once are both acted on; screen's
// commands typed slowly are screen's, and a detached reader sleeps.
// Skipped where a multiplexer is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/support/status_bars.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

namespace {

struct Multiplexer {
    const char* name;
    const char* program;
};

constexpr Multiplexer kScreen = {"GNU screen", "/usr/bin/screen"};
constexpr Multiplexer kTmux = {"tmux", "/usr/bin/tmux"};

// Each alone, and each inside the other.
struct Layering {
    const char* name;
    std::vector<Multiplexer> layers;  // outermost first
};
const Layering kLayerings[] = {
    {"GNU screen", {kScreen}},
    {"tmux", {kTmux}},
    {"tmux inside GNU screen", {kScreen, kTmux}},
    {"GNU screen inside tmux", {kTmux, kScreen}},
};

bool shows(const PtySession& terminal, const std::vector<ScreenRun>& runs) {
    for (const ScreenRun& run : runs) {
        if (terminal.text(run.row, run.column, static_cast<int>(run.text.size())) != run.text) return false;
        if (!(terminal.cell_colours(run.row, run.column) == run.colours)) return false;
    }
    return true;
}

// The whole screen, for a failure's message.
std::string screen_text(const PtySession& terminal) {
    std::string text;
    for (int r = 1; r <= terminal.rows(); ++r) text += terminal.row_text(r) + "\n";
    return text;
}

bool shows_menu(const PtySession& terminal, int choice) {
    return shows(terminal, screen_runs(menu_screen(choice)));
}

bool shows_viewer(const PtySession& terminal) {
    return shows(terminal, screen_runs(viewer_status_bar(percent_figure(0))));
}

// The multiplexers' own places (sockets, configuration) in a directory of
// the test's, and their configuration files left out where they allow, so
// that only their defaults count. The first one runs on the test's
// terminal, each next one inside the one before, the reader in the last.
class InMultiplexer {
public:
    explicit InMultiplexer(std::vector<Multiplexer> layers) : layers_(std::move(layers)) {
        dir_ = (std::filesystem::temp_directory_path() / "zoqdox-mux-XXXXXX").string();
        if (mkdtemp(dir_.data()) == nullptr) dir_.clear();
        chmod(dir_.c_str(), 0700);
        name_ = "zoqdox" + std::to_string(getpid());
    }
    ~InMultiplexer() {
        // A reader left behind by a failed test ends with its multiplexer.
        for (const Multiplexer& m : layers_) {
            if (is_screen(m)) {
                run({m.program, "-S", name_, "-X", "quit"});
            } else {
                run({m.program, "-L", name_, "kill-server"});
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    InMultiplexer(const InMultiplexer&) = delete;
    InMultiplexer& operator=(const InMultiplexer&) = delete;

    // Whether every layer is installed; says which is not.
    bool installed() const {
        for (const Multiplexer& m : layers_) {
            if (access(m.program, X_OK) != 0) {
                std::printf("%s is not installed (%s): skipped\n", m.name, m.program);
                return false;
            }
        }
        return true;
    }

    PtyOptions options() const {
        std::vector<std::string> words;
        int rows = 25;
        for (const Multiplexer& m : layers_) {
            if (is_screen(m)) {
                words.insert(words.end(), {m.program, "-q", "-S", name_, "-c", "/dev/null"});
            } else {
                words.insert(words.end(), {m.program, "-L", name_, "-f", "/dev/null", "new-session"});
                ++rows;  // its status line takes a row
            }
        }
        words.push_back(ZOQDOX_BINARY_DIR "/zoqdox");
        PtyOptions o;
        o.with_program(words.front())
            .with_arguments(std::vector<std::string>(words.begin() + 1, words.end()))
            .with_size(80, rows)
            .with_environment("HOME=" + dir_)
            .with_environment("LANG=C.UTF-8")
            .with_environment("SCREENDIR=" + dir_)
            .with_environment("TMUX_TMPDIR=" + dir_)
            .with_environment("SHELL=/bin/sh");
        return o;
    }

    // The reader running inside (its executable this build's, its
    // environment naming this test's directory), or -1.
    pid_t reader_pid() const {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string pid = entry.path().filename();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code error;
            const auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
            if (error || exe != std::filesystem::path(ZOQDOX_BINARY_DIR "/zoqdox")) continue;
            std::ifstream in(entry.path() / "environ", std::ios::binary);
            const std::string environment{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
            if (environment.find("SCREENDIR=" + dir_ + '\0') != std::string::npos) return std::stoi(pid);
        }
        return -1;
    }

private:
    static bool is_screen(const Multiplexer& m) { return m.program == std::string("/usr/bin/screen"); }

    void run(std::vector<std::string> words) const {
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            const std::string screendir = "SCREENDIR=" + dir_, tmpdir = "TMUX_TMPDIR=" + dir_;
            char* envp[] = {const_cast<char*>(screendir.c_str()), const_cast<char*>(tmpdir.c_str()), nullptr};
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execve(argv[0], argv.data(), envp);
            _exit(127);
        }
        if (child > 0) waitpid(child, nullptr, 0);
    }

    std::vector<Multiplexer> layers_;
    std::string dir_;
    std::string name_;
};

// Context switches of a process so far: each time it woke up.
long wake_ups(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

}  // namespace

TEST(MultiplexerOnTerminal, OneEscLeavesTheViewerAndEscWithAKeyActsTwice) {
    for (const Layering& layering : kLayerings) {
        SCOPED_TRACE(layering.name);
        InMultiplexer mux(layering.layers);
        if (!mux.installed()) continue;
        PtySession terminal(mux.options());
        ASSERT_TRUE(terminal.wait_until([](const PtySession& t) { return shows_menu(t, 0); }))
            << screen_text(terminal);
        terminal.send("\r");
        ASSERT_TRUE(terminal.wait_until(shows_viewer));

        // A lone Esc, and nothing after it: the menu, soon (tmux passes the
        // Esc on after its escape time of 500 ms).
        terminal.send(kEsc);
        EXPECT_TRUE(terminal.wait_until([](const PtySession& t) { return shows_menu(t, 0); }, 2500));
        // It stays there: the Esc was not taken twice.
        EXPECT_FALSE(terminal.wait_until([](const PtySession& t) { return !shows_menu(t, 0); }, 500))
            << screen_text(terminal);

        // Esc and Down typed at once, as the multiplexer passes them on
        // together: back in the menu, the highlight on the second choice.
        terminal.send("\r");
        ASSERT_TRUE(terminal.wait_until(shows_viewer));
        terminal.send(kEsc);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        terminal.send(kDown);
        EXPECT_TRUE(terminal.wait_until([](const PtySession& t) { return shows_menu(t, 1); }, 1500));

        // Esc on the menu, then a key on the closing screen: the reader
        // ends, and the multiplexer with it.
        terminal.send(kEsc);
        EXPECT_TRUE(terminal.wait_until([](const PtySession& t) { return !shows_menu(t, 1); }, 1500))
            << screen_text(terminal);
        terminal.send("x");
        EXPECT_TRUE(terminal.wait_exit(5000)) << screen_text(terminal);
    }
}

TEST(MultiplexerOnTerminal, EscWithAnOrdinaryKeyActsTwice) {
    // On the menu Esc brings the closing screen and any key there ends the
    // reader: typed at once, both must act.
    const struct {
        const char* name;
        std::string key;
    } keys[] = {{"q", "q"}, {"Enter", "\r"}, {"Space", " "}};
    for (const Layering& layering : kLayerings) {
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(layering.name) + ", Esc " + key.name);
            InMultiplexer mux(layering.layers);
            if (!mux.installed()) break;
            PtySession terminal(mux.options());
            ASSERT_TRUE(terminal.wait_until([](const PtySession& t) { return shows_menu(t, 0); }))
                << screen_text(terminal);
            terminal.send(kEsc + key.key);
            EXPECT_TRUE(terminal.wait_exit(5000)) << screen_text(terminal);
        }
    }
}

TEST(MultiplexerOnTerminal, ScreensCommandsTypedSlowlyAreScreens) {
    // C-a and its command key 0.4 s apart, as a person types them: a new
    // window (a shell), back to the reader's, then detached (the program on
    // the test's terminal ends), where the reader sleeps until it has input.
    const auto command = [](PtySession& terminal, const char* key) {
        terminal.send("\x01");
        terminal.wait_until([](const PtySession&) { return false; }, 400);
        terminal.send(key);
    };
    for (const Layering& layering : kLayerings) {
        bool has_screen = false;
        for (const Multiplexer& m : layering.layers) has_screen |= m.program == kScreen.program;
        if (!has_screen) continue;
        SCOPED_TRACE(layering.name);
        InMultiplexer mux(layering.layers);
        if (!mux.installed()) continue;
        PtySession terminal(mux.options());
        ASSERT_TRUE(terminal.wait_until([](const PtySession& t) { return shows_menu(t, 0); }))
            << screen_text(terminal);
        command(terminal, "c");
        EXPECT_TRUE(terminal.wait_until([](const PtySession& t) { return !shows_menu(t, 0); }, 3000))
            << "C-a c made no window";
        command(terminal, "n");
        EXPECT_TRUE(terminal.wait_until([](const PtySession& t) { return shows_menu(t, 0); }, 3000))
            << "C-a n did not come back to the reader: " << screen_text(terminal);
        command(terminal, "d");
        EXPECT_TRUE(terminal.wait_exit(3000)) << "C-a d did not detach: " << screen_text(terminal);
        const pid_t reader = mux.reader_pid();
        ASSERT_GT(reader, 0) << "the reader did not stay in the detached session";
        const long before = wake_ups(reader);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_LE(wake_ups(reader) - before, 1) << "the reader woke up while detached";
    }
}
