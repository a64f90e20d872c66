// How the files of the terminal backend meet. The backend owns the
// terminal from terminal_start until the process ends: page 0 of the video
// memory goes out as frames (display, frame_writer), the input bytes are decoded into the DOS
// character stream and the mouse counters (input, mouse_driver), signals
// are recorded by their handlers and acted on at the next wait (signals,
// session). Nothing here is seen by the system, which knows only
// platform/platform.h.
#pragma once

#include <cstddef>
#include <string>

#include "platform/terminal/key_decoder.h"

// ---- session: start, the waits, leaving ------------------------------------
// Takes the terminal (standard input and output, both terminals). Returns 1,
// or 0 with a message on standard error when the terminal cannot be used.
int terminal_start();
// Acts on the signals recorded since the last call: a resize redraws, a stop
// request gives the terminal back until the process continues, a request to
// end restores the terminal and ends the process as that signal would.
void terminal_service();
// Shows the screen, then blocks until terminal input or a signal arrives.
// While the terminal is too small the size message stays and every key is
// dropped until it is large enough, but a key that leaves (see size_hold.h)
// ends the reader at once, the terminal given back, status 0.
void terminal_wait();
// Holds the program while the terminal is too small (see terminal_wait).
void terminal_hold_while_too_small();
// Writes bytes to the terminal, all of them unless it is gone.
void terminal_write(const std::string& bytes);

// ---- display: page 0 on the terminal ----------------------------------------
void display_start();
// 1 when the terminal has room for the 80x25 screen.
int display_fits();
// The terminal's rows.
int display_rows();
// Brings the terminal up to date with page 0: only what changed.
void display_sync();
// Shows the message that names the size needed, the size there is and the
// keys that leave.
void display_show_size_message();
// Asks a terminal too small to grow, once, where it is known to take the
// request (see size_hold_request).
void display_ask_to_grow();
// Takes the terminal's new size; the next sync redraws everything.
void display_resize();

// ---- input: bytes into keys ---------------------------------------------------
// Reads from fd, with the key strings of the terminal's entry.
void input_start(int fd, KeyTable table);
// Reads what the terminal has sent without blocking and decodes every
// complete key and report. A tail that may still grow (a lone Esc, a cut-off
// sequence) is kept for the next call or for input_settle.
void input_pump();
// When a tail is kept or a string is being dropped: waits a few tens of
// milliseconds for the rest, then decodes it as final (a lone Esc is the
// Esc key). An open paste waits half a second, then ends.
void input_settle();
int input_key_waiting();
int input_next_key();
void input_discard();
// Blocks until the terminal has input or a signal is recorded (timeout_ms -1:
// no limit). Returns 1 when the terminal has input.
int input_wait(int timeout_ms);
// The input a wait found may be gone (another process had the terminal):
// the next read looks first.
void input_forget_readable();
// input_pump, unless the input was read a moment ago: after a wait has
// brought input and it was read, the motion reads and key tests that follow
// take that read as theirs, until a key test finds nothing waiting; from
// then on each asks the terminal. Input that came meanwhile is not lost: it
// ends the next wait at once.
void input_look();

// ---- signals --------------------------------------------------------------------
// Installs the handlers of every signal (the table in signals.cpp) and keeps
// the terminal settings a crash must put back.
void signals_install(int terminal_fd);
// SIGPIPE and SIGXFSZ ignored, for the runs without the terminal too: a
// write to a closed pipe or past the file size limit fails with its error.
void signals_ignore_write_failures();
// The recorded request to end (a signal whose default is to end the
// process), taken; 0 when none was recorded.
int signals_take_end_request();
// The bytes a crash handler writes to put the terminal back (prepared
// ahead: a handler may only write and set the terminal's settings).
void signals_set_restore_bytes(const char* bytes, size_t length);
// The descriptor that becomes readable when a signal has been recorded.
int signals_wake_fd();
// 1 when a signal may have been recorded since the last call (then the
// wake-up pipe is emptied and the flags are to be taken), 0 when none was.
int signals_pending();
// 1 (and forgets it) when sig was recorded since it was last taken.
int signals_take(int sig);
// Records sig as a handler would (the terminal hung up, say).
void signals_note(int sig);
// Ends the process as sig would: default action, unblocked, raised.
[[noreturn]] void signals_die(int sig);
// Stops the process as SIGTSTP would; returns when it continues.
void signals_stop_self();
// 1 when the process is in the terminal's foreground process group (or the
// terminal has none, when it is gone), 0 when it is in the background and
// may not change the terminal.
int signals_in_foreground();
// Holds SIGTTOU off (hold 1) or lets it act again (0): held, a change of
// the terminal cannot stop the process half-way.
void signals_hold_terminal_stops(int hold);
// Stops the process as the terminal stops a background process that would
// change it (SIGTTOU). Returns 1 when it was stopped and has continued, 0
// when it cannot be stopped so (SIGTTOU ignored or held, the process group
// orphaned): then the terminal refuses such a process instead of stopping it.
int signals_stop_for_terminal();
