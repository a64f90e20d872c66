// Signals from outside on a real terminal: each request to end restores the
// terminal and ends the reader as the signal would; a stop gives the
// terminal back while stopped and takes it again, redrawn, on continuing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

TEST(SignalsOnTerminal, EndingSignalsRestoreTheTerminalAndEndTheReaderAsTheyWould) {
    struct Case {
        const char* name;
        int sig;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT},
                 {"SIGSEGV", SIGSEGV}, {"SIGABRT", SIGABRT}, {"SIGBUS", SIGBUS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
        ASSERT_TRUE(reader.wait_idle());
        ASSERT_EQ(reader.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
        reader.signal(c.sig);
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_signal(), c.sig);
        e2e::expect_terminal_restored(reader);
        EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox") << "the normal screen is back";
    }
}

TEST(SignalsOnTerminal, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.signal(SIGTSTP);
    ASSERT_TRUE(reader.wait_stopped());
    e2e::expect_terminal_restored(reader);
    EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox");

    reader.signal(SIGCONT);
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_TRUE(reader.alternate_screen());
    EXPECT_EQ(reader.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
    EXPECT_FALSE(reader.settings_restored()) << "raw mode again";
    reader.expect_runs(menu_screen(1));
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.expect_runs(menu_screen(0));
}

// A terminal that takes no more output (its program stopped, a link
// hung): the pseudo-terminal's buffer is filled from outside and a resize
// asks for a whole new screen the reader cannot send. Every request to end
// must still end it while nothing is read, with the settings of the start
// back, and a crash too; blocked in a write, it would wait for ever.
TEST(SignalsOnTerminal, EndingSignalsEndTheReaderWhileItsTerminalTakesNothing) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV}) {
        SCOPED_TRACE(strsignal(sig));
        PtySession reader;
        ASSERT_TRUE(reader.wait_idle());
        // The reader's own terminal, written to until it takes no more
        // (NUL bytes, which a terminal ignores when it reads them at last).
        const int stuffed = open(("/proc/" + std::to_string(reader.pid()) + "/fd/1").c_str(),
                                 O_WRONLY | O_NONBLOCK | O_NOCTTY);
        ASSERT_GE(stuffed, 0);
        // The system moves what was written on in the background, making
        // room again: full is when a moment later it still takes nothing.
        const std::string nothing(4096, '\0');
        for (bool took = true; took;) {
            took = false;
            while (write(stuffed, nothing.data(), nothing.size()) > 0) took = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        close(stuffed);
        for (int i = 0; i < 4; ++i) {
            reader.resize(81 + i % 2, 25);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        reader.signal(sig);
        // Gone while still nothing is read (5 s: against for ever).
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gone = kill(reader.pid(), 0) != 0;
        }
        EXPECT_TRUE(gone) << "still running, its terminal full";
        ASSERT_TRUE(reader.wait_exit());
        EXPECT_EQ(reader.exit_signal(), sig);
        EXPECT_TRUE(reader.settings_restored());
    }
}

// A reader in the background may not touch the terminal: "zoqdox &" stops
// before its first change of it, as a terminal program should. The shell's
// "kill %1" then sends TERM and CONT; the reader, still in the background,
// must end by the TERM (so must HUP and INT) without stopping again and
// without a byte or a setting sent to the terminal, which is not its own.
TEST(SignalsOnTerminal, AReaderStoppedInTheBackgroundEndsByARequestToEnd) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        PtySession reader(PtyOptions().started_in_background());
        ASSERT_TRUE(reader.wait_stopped());
        reader.signal(sig);
        reader.signal(SIGCONT);
        ASSERT_TRUE(reader.wait_exit(3000)) << "stopped again";
        EXPECT_EQ(reader.exit_signal(), sig);
        EXPECT_EQ(reader.output(), "");
        EXPECT_TRUE(reader.settings_restored());
    }
}

// Continued in the background (the shell's bg after a stop), the reader
// stops again before it takes the terminal back; brought to the foreground
// it takes it again, redrawn; put back in the background and stopped, a TERM
// ends it.
TEST(SignalsOnTerminal, ContinuedInTheBackgroundTheReaderWaitsForTheForeground) {
    PtySession reader(PtyOptions().with_text_before("$ zoqdox\r\n"));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1b[B"));
    reader.signal(SIGTSTP);
    ASSERT_TRUE(reader.wait_stopped());
    ASSERT_TRUE(reader.set_foreground(false));
    const size_t given_back = reader.output().size();
    reader.signal(SIGCONT);  // bg
    ASSERT_TRUE(reader.wait_stopped());
    EXPECT_EQ(reader.output().size(), given_back) << "nothing written from the background";
    {
        SCOPED_TRACE("stopped again in the background");
        e2e::expect_terminal_restored(reader);
    }

    ASSERT_TRUE(reader.set_foreground(true));  // fg
    reader.signal(SIGCONT);
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_TRUE(reader.alternate_screen());
    reader.expect_runs(menu_screen(1));

    reader.signal(SIGTSTP);
    ASSERT_TRUE(reader.wait_stopped());
    ASSERT_TRUE(reader.set_foreground(false));
    reader.signal(SIGTERM);  // kill %1
    reader.signal(SIGCONT);
    ASSERT_TRUE(reader.wait_exit(3000)) << "stopped again";
    EXPECT_EQ(reader.exit_signal(), SIGTERM);
    e2e::expect_terminal_restored(reader);
    EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox");
}

namespace {

// The eight states the reader waits in, each reached from the start.
struct State {
    const char* name;
    bool (*reach)(PtySession& reader);
};

const State kStates[] = {
    {"menu", [](PtySession& r) { return r.wait_idle(); }},
    {"viewer", [](PtySession& r) { return r.wait_idle() && r.press("\r"); }},
    {"search field", [](PtySession& r) { return r.wait_idle() && r.press("\r") && r.press(e2e::kF1); }},
    {"case question",
     [](PtySession& r) {
         return r.wait_idle() && r.press("\r") && r.press(e2e::kF1) && r.press("leaving\r");
     }},
    {"after a match",
     [](PtySession& r) {
         return r.wait_idle() && r.press("\r") && r.press(e2e::kF1) && r.press("leaving\r") && r.press("\r");
     }},
    // The printer is not ready (no print server): its box shows for a pause.
    {"print box",
     [](PtySession& r) {
         if (!r.wait_idle() || !r.press("\r")) return false;
         r.send(e2e::kF2);
         return e2e::wait_until(r, [&] { return e2e::shows(r, 12, 29, "  Printer not ready!  "); });
     }},
    {"export box", [](PtySession& r) { return r.wait_idle() && r.press(e2e::kDown) && r.press("\r"); }},
    {"closing screen", [](PtySession& r) { return r.wait_idle() && r.press(e2e::kEsc); }},
};

PtyOptions signal_options() {
    return PtyOptions()
        .with_text_before("$ zoqdox\r\n")
        .with_environment("CUPS_SERVER=/nonexistent/zoqdox-no-print-server");
}

// The terminal as found, and the last bytes the reader wrote are those that
// leave the alternate screen (xterm-256color's rmcup): nothing came after.
void expect_left_cleanly(const PtySession& reader) {
    e2e::expect_terminal_restored(reader);
    const std::string rmcup = "\x1b[?1049l\x1b[23;0;0t";
    const std::string& out = reader.output();
    EXPECT_TRUE(out.size() >= rmcup.size() &&
                out.compare(out.size() - rmcup.size(), rmcup.size(), rmcup) == 0)
        << "the last bytes: " << testing::PrintToString(out.substr(out.size() > 40 ? out.size() - 40 : 0));
    EXPECT_EQ(reader.text(1, 1, 8), "$ zoqdox") << "the normal screen is back";
}

// From state, SIGPIPE and SIGXFSZ change nothing; a SIGTERM then ends it.
void ignores_write_signals(const State& state) {
    PtySession reader(signal_options());
    ASSERT_TRUE(state.reach(reader));
    reader.signal(SIGPIPE);
    reader.signal(SIGXFSZ);
    ASSERT_TRUE(reader.wait_idle()) << "ended by an ignored signal";
    EXPECT_TRUE(reader.running());
    reader.signal(SIGTERM);
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_signal(), SIGTERM);
    expect_left_cleanly(reader);
}

void ends_by(const State& state, int sig) {
    PtySession reader(signal_options());
    ASSERT_TRUE(state.reach(reader));
    reader.signal(sig);
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_signal(), sig);
    expect_left_cleanly(reader);
}

}  // namespace

// Every signal whose default ends the process ends the reader by that
// signal, from every state, the terminal put back first; SIGPIPE and
// SIGXFSZ end nothing (a failed write is reported as a failed write).
TEST(SignalsOnTerminal, EverySignalFromEveryStateEndsCleanlyOrNotAtAll) {
    std::vector<int> ending = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                               SIGPROF, SIGXCPU, SIGIO,  SIGSYS,  SIGTRAP, SIGSEGV, SIGRTMIN, SIGRTMAX};
#ifdef SIGSTKFLT
    ending.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    ending.push_back(SIGPWR);
#endif
    const auto started = std::chrono::steady_clock::now();
    for (const State& state : kStates) {
        SCOPED_TRACE(state.name);
        {
            SCOPED_TRACE("SIGPIPE and SIGXFSZ, then SIGTERM");
            ignores_write_signals(state);
        }
        for (const int sig : ending) {
            if (sig == SIGTERM) continue;  // above
            SCOPED_TRACE(testing::Message() << "signal " << sig << " (" << strsignal(sig) << ")");
            ends_by(state, sig);
        }
    }
    RecordProperty("run_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - started)
                                                  .count()));
}
