// How the files of the Windows console backend meet. The backend owns the
// console from console_start until the process ends: page 0 of the video
// memory goes to a screen buffer of its own (display), console input
// records become the DOS character stream and the mouse counters (input),
// and every way out gives the console back as it was found (session).
// Nothing here is seen by the system, which knows only platform/platform.h.
#pragma once

#include <windows.h>

#include <string>

// ---- session -----------------------------------------------------------------
// Takes the console (standard input and output, both console handles).
// Returns 1, or 0 with a message on standard error when there is no console.
int console_start();
// The screen buffer the reader draws in, and the console's input.
HANDLE console_output();
HANDLE console_input();
// Blocks until console input arrives or timeout_ms pass (INFINITE: no
// limit). Returns 1 when input is waiting.
int console_wait(DWORD timeout_ms);
// Gives the console back (its own buffer active again with its size,
// window, cursor, colour and mode; the input mode; the title) and ends the
// process with status; the final screen's rows are left in the console's
// own buffer when final_rows is set.
[[noreturn]] void console_leave(int status, bool final_rows);

// ---- display: page 0 on the console -------------------------------------------
void display_start();
// 1 when the console's window has room for the 80x25 screen.
int display_fits();
// Brings the console up to date with page 0: the changed cells in one write.
void display_sync();
// The console's size changed: the next sync redraws everything.
void display_resize();
// Shows the message that names the size needed and the size there is.
void display_show_size_message();

// ---- input: records into keys ---------------------------------------------------
// Reads every record waiting, without blocking: keys into the character
// stream, mouse events into the mouse driver, a size change to the display.
void input_pump();
int input_key_waiting();
int input_next_key();
void input_discard();
// Holds the program while the window is too small: the size message stays
// and keys are dropped, but those that leave.
void input_hold_while_too_small();

// ---- mouse ----------------------------------------------------------------------
void mouse_start();
void mouse_event(const MOUSE_EVENT_RECORD& event);
int mouse_motion_waiting();
void mouse_discard();

// ---- files (windows_file) -----------------------------------------------------
// Why the last dosfile call that failed failed, in the system's words ("The
// process cannot access the file because it is being used by another
// process"), or in the same kind of words where no error number says it ("Is
// a device"). The first failure of a file is kept until the next
// dosfile_create or dosfile_stdout; "" when nothing failed.
const char* dosfile_failure();

// ---- messages: the program's own lines -----------------------------------------
// Writes a UTF-8 text to standard output or standard error (STD_OUTPUT_HANDLE,
// STD_ERROR_HANDLE): to a console as Unicode, whatever its code page, to a
// pipe or a file as the bytes. Returns 1 when all of it went out, else 0 with
// the error in GetLastError.
int message_write(DWORD which, const std::string& utf8);
// The system's words for an error number, without a line end or a final
// dot, in UTF-8.
std::string system_reason(DWORD error);
// One line on standard error: "PROGRAM: what: why" (or without why when it
// is empty).
void message_failure(const std::string& what, const std::string& why);

// ---- own_payload: what the reader carries --------------------------------------
// Takes the payload the stamp put into this program (payload.h). 1, or 0
// with one line on standard error naming the program as program.
int own_payload_take(const char* program);
