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
// Writes bytes to the terminal, all of them unless it is gone, without
// blocking: what it does not take at once is queued (see output).
void terminal_write(const std::string& bytes);

// ---- output: bytes to the terminal, never blocking (output.cpp) ------------
// Opens the terminal (standard output's) for writes of its own that never block.
void output_start();
// Queues bytes and sends what the terminal takes now.
void output_write(const std::string& bytes);
// 1 while bytes wait in the queue.
int output_queued();
// 1 when a frame may go out: nothing queued, and the last frame's answer
// has come (or is not awaited).
int output_ready();
// The bytes the next frame may take; a frame that needs more leaves rows
// for the next.
size_t output_frame_budget();
// Writes a frame as output_write does, followed by a request that the
// terminal answer once it has drawn it (appended to *frame).
void output_write_frame(std::string* frame);
// Every byte read from the terminal: the answers to the frames' requests.
void output_note_input(const uint8_t* bytes, size_t count);
// Waits while output is held (bytes queued, or an answer awaited), at most
// limit_ms (-1: no limit), sending the queue as the terminal takes it.
// Returns 1 when input_fd has input or wake_fd a signal, 0 when the output
// moved on, the time ran out, or nothing is held.
int output_wait(int input_fd, int wake_fd, int limit_ms);
// Sends the queue, waiting at most patience_ms each time the terminal
// takes nothing and limit_ms in all (-1: no limit); 1 when all of it went,
// 0 when the rest was given up.
int output_flush(int patience_ms, int limit_ms);
// Another process had the terminal: the queue is dropped (everything is
// sent again) and no answer is awaited.
void output_forget();

// ---- display: page 0 on the terminal ----------------------------------------
void display_start();
// 1 when the terminal has room for the 80x25 screen.
int display_fits();
// The terminal's rows.
int display_rows();
// Brings the terminal up to date with page 0: only what changed. While the
// output is held nothing goes; a frame may also go in parts (see output).
void display_sync();
// 1 when page 0 may differ from what was sent: a frame was held or sent in part.
int display_behind();
// The whole frame now, held or not (the last one, before leaving).
void display_sync_whole();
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
// 1 when key (an ordinary key's byte) is among the keys waiting; reads nothing.
int input_key_queued(int key);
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

// ---- printer ----------------------------------------------------------------------
// What the printer does after each spell of a silent print server: look
// (the session reads the terminal and acts on signals) returns 1 when a
// Ctrl-X is waiting, which gives the job up. Without it nothing is looked at.
void printer_watch_terminal(int (*look)());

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
// The terminal's descriptor that a crash handler writes to (not blocking).
void signals_set_output_fd(int fd);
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
