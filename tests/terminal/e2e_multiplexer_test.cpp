// The reader inside real GNU screen and tmux, with their defaults, typed on
// their terminal (the pseudo-terminal of the test): one Esc leaves the
// viewer, although screen holds a lone Esc while mouse tracking is on and
// tmux holds it for its escape time; Esc and a key typed at once are both
// acted on. Skipped where a multiplexer is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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

constexpr Multiplexer kMultiplexers[] = {{"GNU screen", "/usr/bin/screen"}, {"tmux", "/usr/bin/tmux"}};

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

// The multiplexer's own places (sockets, configuration) in a directory of
// the test's, and its configuration files left out where it allows, so
// that only its defaults count.
class InMultiplexer {
public:
    explicit InMultiplexer(const Multiplexer& m) : m_(m) {
        dir_ = (std::filesystem::temp_directory_path() / "zoqdox-mux-XXXXXX").string();
        if (mkdtemp(dir_.data()) == nullptr) dir_.clear();
        chmod(dir_.c_str(), 0700);
        name_ = "zoqdox" + std::to_string(getpid());
    }
    ~InMultiplexer() {
        // A reader left behind by a failed test ends with its multiplexer.
        if (m_.program == std::string("/usr/bin/screen")) {
            run({m_.program, "-S", name_, "-X", "quit"});
        } else {
            run({m_.program, "-L", name_, "kill-server"});
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    InMultiplexer(const InMultiplexer&) = delete;
    InMultiplexer& operator=(const InMultiplexer&) = delete;

    PtyOptions options() const {
        PtyOptions o;
        o.with_program(m_.program).with_environment("HOME=" + dir_).with_environment("LANG=C.UTF-8");
        if (m_.program == std::string("/usr/bin/screen")) {
            o.with_environment("SCREENDIR=" + dir_)
                .with_arguments({"-q", "-S", name_, "-c", "/dev/null", ZOQDOX_BINARY_DIR "/zoqdox"});
        } else {
            // Its status line takes a row.
            o.with_size(80, 26)
                .with_environment("TMUX_TMPDIR=" + dir_)
                .with_arguments({"-L", name_, "-f", "/dev/null", "new-session", ZOQDOX_BINARY_DIR "/zoqdox"});
        }
        return o;
    }

private:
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

    Multiplexer m_;
    std::string dir_;
    std::string name_;
};

}  // namespace

TEST(MultiplexerOnTerminal, OneEscLeavesTheViewerAndEscWithAKeyActsTwice) {
    for (const Multiplexer& m : kMultiplexers) {
        SCOPED_TRACE(m.name);
        if (access(m.program, X_OK) != 0) {
            std::printf("%s is not installed (%s): skipped\n", m.name, m.program);
            continue;
        }
        InMultiplexer mux(m);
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
