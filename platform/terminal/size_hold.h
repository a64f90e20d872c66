// The wait while the terminal is too small for the screen, over the steps
// it takes, so that its order can be tested apart from a terminal. The size
// message stays and input that comes while the terminal is too small is
// dropped, except a key that leaves (Esc, q, Q, Ctrl-C, Ctrl-X): a user who
// cannot make the terminal larger has a way out. A wake-up acts on the
// recorded signals first, so that input that came together with a resize to
// a size large enough is kept.
#pragma once

#include <string>

struct SizeHoldSteps {
    int (*fits)();             // 1 when the terminal has room for the screen
    void (*show_message)();    // the size message (written only when it changed)
    int (*wait)();             // blocks until input or a signal; 1 when input came
    void (*act_on_signals)();  // a resize among them takes the new size
    void (*read_input)();      // reads and decodes what came (a lone Esc as Esc)
    int (*next_key)();         // the next byte of the DOS character stream, -1 none
    void (*drop_input)();      // forgets what is left: keys, mouse motion
};

// 1 when the user asked to leave while the terminal was too small, 0 once
// it is large enough.
int size_hold(const SizeHoldSteps& steps);

// 1 for the DOS character of a key that leaves the size message.
int size_hold_leaving_key(int key);

// The bytes that ask the terminal to grow to columns x rows (xterm's window
// operation 8), or "" where that is not known to be honoured or the
// terminal is large enough. The terminal's own identity comes from the
// environment: getenv(name) is env(name). Asked only where the terminal was
// seen to honour it: xterm (XTERM_VERSION), GNOME Terminal
// (GNOME_TERMINAL_SCREEN), mlterm (MLTERM) and urxvt (TERM rxvt-unicode,
// which ssh passes on too); never inside tmux or GNU screen (which would
// pass it to the outer terminal, resizing every window of theirs, or
// ignore it), and never to shrink a side.
std::string size_hold_request(const char* (*env)(const char* name), int rows, int columns, int want_rows,
                              int want_columns);
