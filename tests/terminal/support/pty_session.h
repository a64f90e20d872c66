// The real reader in a pseudo-terminal, with libvterm as the terminal.
//
// A PtySession starts the reader (ZOQDOX_BINARY_DIR "/zoqdox" unless told
// otherwise) in a new pseudo-terminal of the given size, in a fresh
// temporary directory as its current directory, with an environment of TERM
// alone (plus what the options add). As under a shell with job control, the
// reader is the foreground process group of a session whose leader (a small
// process standing in for the shell) waits for it; so a stop signal really
// stops it, and its exit status and stops are reported from there. Everything the
// reader writes is fed to a libvterm terminal (UTF-8, alternate screen
// enabled), whose screen the test reads: characters as code page 437 bytes,
// colours as DOS numbers, rows and columns 1-based as on the reader's
// screen. The alternate screen can be disabled (see PtyOptions).
//
// Synchronisation is on the reader itself, never on sleeps or on anything
// it prints: wait_idle() returns once the reader has read every byte sent,
// is blocked in poll() with no time limit (waiting for input), has no
// signal pending, and every byte it wrote has reached the terminal. A pause (a
// message box) or the short wait that tells a lone Esc from a sequence is
// not idle, so wait_idle() waits through them.
//
// Typical use:
//   PtySession reader(PtyOptions().with_term("linux"));
//   ASSERT_TRUE(reader.wait_idle());            // the menu is up
//   ASSERT_TRUE(reader.press("\x1b[B"));        // Down, then idle again
//   EXPECT_EQ(reader.text(17, 30, 22), "  Use our own viewer  ");
//   EXPECT_EQ(reader.cell_colours(18, 30), (DosColours{15, 1, false}));
//   reader.send("\x1b");
//   ASSERT_TRUE(reader.wait_exit());
//   EXPECT_EQ(reader.exit_status(), 0);
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/text_run.h"
#include "tests/terminal/support/vterm_cells.h"

struct PtyOptions {
    int columns = 80;
    int rows = 25;
    std::string term = "xterm-256color";  // "": TERM not in the environment
    // More NAME=value entries for the reader's environment.
    std::vector<std::string> environment;
    // Text the terminal shows before the reader starts, as a shell would
    // leave it (a prompt and the command line, say "$ zoqdox\r\n").
    std::string before;
    // The program to start; empty for the reader of this build.
    std::string program;
    // Its arguments.
    std::vector<std::string> arguments;
    // Whether the terminal honours the alternate screen; off, it ignores
    // the alternate screen's modes (47, 1047, 1049, with 1049's cursor save
    // and restore) as GNU screen does by default (altscreen off).
    bool alternate_screen = true;
    // Started as "zoqdox &" starts it: its process group not the terminal's
    // foreground one, which stays the shell's.
    bool in_background = false;
    // The multiplexer the pseudo-terminal comes from: empty for the
    // system's, or another devpts's ptmx (a chroot's), so that the reader's
    // terminal is one of that root's own /dev/pts.
    std::string ptmx;

    PtyOptions& with_term(std::string name) {
        term = std::move(name);
        return *this;
    }
    PtyOptions& with_size(int new_columns, int new_rows) {
        columns = new_columns;
        rows = new_rows;
        return *this;
    }
    PtyOptions& with_environment(std::string entry) {
        environment.push_back(std::move(entry));
        return *this;
    }
    PtyOptions& with_program(std::string path) {
        program = std::move(path);
        return *this;
    }
    PtyOptions& with_arguments(std::vector<std::string> words) {
        arguments = std::move(words);
        return *this;
    }
    PtyOptions& with_text_before(std::string text) {
        before = std::move(text);
        return *this;
    }
    PtyOptions& without_alternate_screen() {
        alternate_screen = false;
        return *this;
    }
    PtyOptions& with_ptmx(std::string path) {
        ptmx = std::move(path);
        return *this;
    }
    PtyOptions& started_in_background() {
        in_background = true;
        return *this;
    }
};

// A run of cells on the screen: its text and the one colour of all its cells.
struct ScreenRun {
    int row;
    int column;
    std::string text;  // code page 437 bytes
    DosColours colours;
};
// A run of the shared layouts (tests/support) as the terminal shows it: its
// attribute as DOS colours.
ScreenRun screen_run(const TextRun& run);
std::vector<ScreenRun> screen_runs(const std::vector<TextRun>& runs);

// What stands in for colours on a terminal without them.
struct CellLook {
    bool bold;
    bool underline;
    bool reverse;
    bool operator==(const CellLook&) const = default;
};

class PtySession {
public:
    explicit PtySession(PtyOptions options = {});
    // Kills a reader still running and removes its directory.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // ---- Synchronisation (each returns false when the time runs out or the
    // reader ended first; timeouts in milliseconds) ----
    bool wait_idle(int timeout_ms = 10000);
    bool wait_exit(int timeout_ms = 10000);
    // Until the reader has stopped (SIGTSTP and the like); after a SIGCONT
    // sent with signal(), until it has stopped again.
    bool wait_stopped(int timeout_ms = 10000);
    // For a program that runs the reader in a process of its own (GNU
    // screen, tmux), where wait_idle cannot tell: reads what comes until
    // shown holds (true), or the time runs out or the program ends (false).
    bool wait_until(const std::function<bool(const PtySession&)>& shown, int timeout_ms = 10000);

    // ---- Input ----
    // Writes bytes to the terminal as typed keys (mouse reports included).
    void send(const std::string& bytes);
    // send, then wait_idle.
    bool press(const std::string& bytes, int timeout_ms = 10000);
    // A new size: the terminal and the pseudo-terminal (the reader gets SIGWINCH).
    void resize(int columns, int rows);
    void signal(int sig);
    // As the shell's fg and bg do it (without the SIGCONT): the reader's
    // process group becomes the terminal's foreground one, or the shell's
    // does. Returns false when the terminal does not show the change in time.
    bool set_foreground(bool reader);

    // ---- The screen (1-based, row first) ----
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The code page 437 byte shown, -1 for a glyph code page 437 lacks.
    int cell_byte(int row, int column) const;
    // length cells from (row, column) on as code page 437 bytes ('?' where
    // there is none).
    std::string text(int row, int column, int length) const;
    // The whole row.
    std::string row_text(int row) const;
    DosColours cell_colours(int row, int column) const;
    CellLook cell_look(int row, int column) const;
    // Every cell of the screen (character and colours), to compare moments.
    std::string screen_dump() const;
    // Compares the cells of each run with it; a mismatch names the run and
    // the column (with GoogleTest's EXPECT).
    void expect_runs(const std::vector<ScreenRun>& runs) const;
    void expect_runs(const std::vector<TextRun>& runs) const { expect_runs(screen_runs(runs)); }
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_column() const;
    int cursor_row() const;
    // VTERM_PROP_MOUSE: 0 no tracking ... 3 all motion.
    int mouse_mode() const { return mouse_mode_; }
    bool alternate_screen() const { return alternate_screen_; }
    int bells() const { return bells_; }
    // The terminal's title as last set (OSC 0 or 2), and how often it was set.
    const std::string& title() const { return title_; }
    int titles_set() const { return titles_set_; }

    // ---- The process ----
    pid_t pid() const { return pid_; }
    bool running() const { return !ended_; }
    // The exit status, or -1 when the reader did not exit (a signal ended it).
    int exit_status() const;
    // The signal that ended the reader, or 0.
    int exit_signal() const;
    // Every byte the reader wrote to the terminal.
    const std::string& output() const { return output_; }
    // The pseudo-terminal's settings now, and as they were before the start.
    termios settings() const;
    const termios& settings_at_start() const { return start_settings_; }
    // The settings now are those of the start: every flag and control character.
    bool settings_restored() const;
    // The reader's current directory.
    const std::string& directory() const { return directory_; }
    // CPU time the running reader has used, in milliseconds (user + system).
    long cpu_ms() const;

private:
    struct Terminal;
    void start(const PtyOptions& options);
    // What the reader wrote, to the terminal (without the alternate
    // screen's modes when it ignores them).
    void feed(const char* bytes, size_t count);
    // Reads what the reader wrote, waiting up to timeout_ms for the first
    // byte; returns the number of bytes read.
    size_t drain(int timeout_ms);
    // Takes the reports of the shell process: stops, continues, the end.
    void reap(int timeout_ms);
    bool blocked_on_input() const;
    long bytes_read_by_reader() const;

    std::unique_ptr<Terminal> terminal_;
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;     // the reader
    pid_t shell_ = -1;   // the session leader that waits for it
    int reports_ = -1;   // its reports: the reader's pid, then wait statuses
    int commands_ = -1;  // to it: 'f' the reader to the foreground, 'b' the shell
    bool ended_ = false;
    bool stopped_ = false;
    int wait_status_ = 0;
    int columns_ = 80;
    int rows_ = 25;
    long expected_read_ = 0;  // the reader's read count once it has read all sent
    std::string output_;
    std::string directory_;
    termios start_settings_{};
    bool cursor_visible_ = true;
    int mouse_mode_ = 0;
    bool alternate_screen_ = false;
    bool ignore_alternate_screen_ = false;
    std::string held_;  // the start of a sequence that may be one to ignore
    int bells_ = 0;
    std::string title_;
    int titles_set_ = 0;

    friend struct PtySessionCallbacks;
};
