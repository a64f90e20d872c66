// The one interface through which the system reaches the machine: video
// memory, the text console, the keyboard, the mouse driver, the printer,
// files, the pause, the heap and the process exit.
//
// The services keep the shape of the PC services they stand for (video
// memory at a 16-bit offset, a character stream with extended keys as 0 and a
// scan code, a printer status byte), so the rest of the system is written as
// if it ran on that machine. Each backend implements the machine-dependent
// half: platform/terminal (the reader in a terminal), platform/web (the
// reader in a web page), platform/windows (the reader in the Windows
// console) and platform/headless (the tests). The video memory, the console
// emulation over it and the PC's rules the backends apply are the shared
// part, in platform/ itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codepage/text_screen.h"
// The keyboard's scan codes and key bytes (PcKey, pc_scan) are part of this
// interface: the system has them from here, never from pc_keys.h itself.
#include "platform/pc_keys.h"
// What the reader carries: its document image, its two packed screens and
// its identity, taken from its payload before the system starts (each
// backend's main does it) and read-only for the whole run.
#include "platform/builtin_data.h"
#include "platform/identity.h"

// ---- Video memory ---------------------------------------------------------
// 64 KiB addressed by a 16-bit offset, like a real-mode segment: every offset
// wraps inside it, so no access can ever leave it. Page 0 (offset 0, 4000
// bytes) is the screen; offset 1000h is the undisplayed second page.
constexpr uint16_t kVideoPage0 = 0x0000;
constexpr uint16_t kVideoPage1 = 0x1000;

uint8_t vmem_read(uint16_t offset);
void vmem_write(uint16_t offset, uint8_t value);
// Copies count bytes from src to dst, each offset wrapping on its own.
void vmem_copy(uint16_t dst, uint16_t src, uint16_t count);
// Page 0 as one contiguous block of 4000 bytes, for the backends that show it.
const uint8_t* vmem_page0();

// ---- Text console ---------------------------------------------------------
// A small emulation of the DOS text console over page 0. It starts as DOS
// leaves a program: colour 7 on 0, the screen blank in that colour, the
// cursor at the top left, the whole screen the active text area.
constexpr int kCursorHidden = 0;
constexpr int kCursorNormal = 1;

// Active text area in 1-based screen columns and rows.
void con_set_area(int left, int top, int right, int bottom);
void con_set_text_color(int fg);
void con_set_background(int bg);
void con_set_attribute(uint8_t attribute);
uint8_t con_attribute();
// Clears the active area in the current colour; the cursor to its top left.
void con_clear();
// Cursor position, 1-based within the active area; off the area it is ignored.
void con_goto(int column, int row);
int con_cursor_column();  // absolute screen column, 1-based
int con_cursor_row();     // absolute screen row, 1-based
void con_set_cursor_shape(int shape);
int con_cursor_shape();
// Writes text at the cursor in the current colour, moving the cursor; CR, LF
// and the bell (7) act as on the console, the area scrolls at its bottom.
void con_write(const char* text);
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void con_put_char(char ch);
// Moves the rectangle of cells (left, top)-(right, bottom), 1-based screen
// positions, so that its corner lands on (dest_left, dest_top). Overlapping
// rows are copied in the order that keeps them intact. Returns 1, or 0 when
// the rectangle does not lie on the screen (nothing moved).
int con_move_rect(int left, int top, int right, int bottom, int dest_left, int dest_top);

// ---- Keyboard --------------------------------------------------------------
// The DOS character stream: an ordinary key is its code page 437 byte, an
// extended key is 0 followed by its scan code.
// Reads the next character without echo, waiting for one (0..255).
int kbd_read_char();
// 1 when a character can be read without waiting, else 0; reads nothing.
int kbd_char_waiting();
// Waits until a character or mouse motion is waiting (the viewer's poll).
void kbd_wait_input();
// Which keys the system reads now, told as it starts to wait for one: each
// of the 256 ordinary codes and of the 256 extended keys' scan codes is a
// bit (code c is bit c % 8 of byte c / 8 of kKeyBitsBytes bytes); every key
// with kbd_reads_any. The keyboard gives the system every key as before; a
// face whose host has uses of its own for keys (a browser's) leaves it the
// keys the system does not read now.
constexpr int kKeyBitsBytes = 32;
void kbd_reads(const uint8_t* ordinary, const uint8_t* extended);
void kbd_reads_any();
// A hint from the line editor: 1 while it takes typed text, 0 when it is
// done. Text pasted into the terminal meanwhile arrives as typed characters
// (without line ends or other control characters); at any other time a
// paste is dropped, so that it cannot act as keys.
void kbd_want_text(int on);

// ---- What the screen means ----------------------------------------------------
// The system says what it shows as it draws it: the screen, or the box over
// it, and the parts it is made of, each with its text (code page bytes, as
// drawn) and place (1-based screen column and row). A face that presents
// more than the cells (a screen reader, a tap on a choice) takes it from
// here and never recognises a screen by its cells. Nothing the system does
// depends on it. A screen replaces what was shown; a box lies over it until
// it closes, and the parts set go to the screen or box on top.
enum class Shows : uint8_t {
    kMenu,      // the menu: its choices
    kPage,      // the viewer: a page's lines, the figure read, the keys
    kSearch,    // search mode: a page's lines and their matches, the keys
    kDialog,    // the search dialog: its prompts, field and answers
    kPrinting,  // the print box
    kExport,    // the export box: its progress, then its result
    kAlert,     // a message box
    kClosing,   // the closing picture
    kFarewell,  // the farewell: the run is over
};
enum class Part : uint8_t {
    kChoice,    // one of a list; current: the highlighted one
    kLine,      // a line of text: a page's row, a box's or a picture's
    kMatch,     // what a search found in a line, where it stands
    kPrompt,    // what a field, a question or a figure is; current: the one asked now
    kField,     // the text typed so far; its column: the cursor's
    kAnswer,    // one answer to the question; current: the one chosen
    kFigure,    // a figure that changes: the part read, the export's progress
    kKey,       // a key the screen offers, as its bar reads ("Quit ESC")
    kContinue,  // the screen waits for any key; its text, where it shows one
};
void shows_screen(Shows what);
void shows_box(Shows what);
// The box on top closes; what lies under it is shown again.
void shows_close();
// Part number index (from 0) of its kind, new or changed: its text, place
// and whether it is the current one.
void shows_part(Part part, int index, const char* text, int column, int row, int current);
// Forgets the parts of that kind numbered from index on (a shorter page,
// matches gone).
void shows_drop(Part part, int index);

// ---- Mouse driver (interrupt 33h) -------------------------------------------
// The interrupt 33h vector and the byte it points at.
void mdrv_vector(uint16_t* segment, uint16_t* offset);
uint8_t mdrv_vector_byte();
// Reset and status: returns AX (0 = no mouse, FFFFh = driver present).
uint16_t mdrv_reset();
// Motion counters since the previous read, in mickeys; the read clears them.
void mdrv_read_motion(int16_t* horizontal, int16_t* vertical);
void mdrv_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold);

// ---- Printer (interrupt 17h, port 0; the printer device) -----------------------
// The bits of the status byte.
constexpr uint8_t kLptTimeOut = 0x01;
constexpr uint8_t kLptIoError = 0x08;
constexpr uint8_t kLptSelected = 0x10;
constexpr uint8_t kLptOutOfPaper = 0x20;
constexpr uint8_t kLptAcknowledge = 0x40;
constexpr uint8_t kLptNotBusy = 0x80;
uint8_t lpt_status();
// Initialises the port and returns the status that follows.
uint8_t lpt_initialise();
// The printer stream, opened before its first byte and closed after the last.
// Bytes go out unchanged. Results are 1 or 0.
int lpt_open();
int lpt_write(const char* bytes, size_t count);
int lpt_close();

// ---- Files (text mode, current directory) -----------------------------------
// Creates or replaces the regular file name in the current directory (or in
// the directory a name with "/" names). The bytes go to a temporary file
// beside it; dosfile_close puts it in place only when every byte was
// written. Anything but a regular file in name's place is refused. Returns a
// handle (>= 0) or -1.
int dosfile_create(const char* name);
// Standard output as a file handle (as DOS has handle 1), written in the same
// text mode; dosfile_close returns 1 when every byte went out. Handle or -1.
int dosfile_stdout();
// Writes in text mode (LF becomes CR LF). Returns 1, or 0 when a byte failed.
int dosfile_write(int handle, const char* bytes, size_t count);
// Returns 1 when the file is complete and in place, else 0 (the temporary
// file is removed and a previous file of that name stays as it was).
int dosfile_close(int handle);

// ---- Time, memory, exit ---------------------------------------------------------
// Shows the screen, then waits the given milliseconds.
void pause_ms(int milliseconds);
// nullptr when the heap is exhausted.
void* heap_alloc(size_t size);
void heap_free(void* block);
[[noreturn]] void process_exit(int status);
