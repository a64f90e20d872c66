// Scripting and observation of the headless backend, for tests only. No part
// of the system includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Thrown by process_exit: the run ends and the status is kept.
struct HeadlessExit {
    int status;
};

// Thrown when the program waits for input and the script has nothing left.
struct HeadlessInputExhausted {};

// Puts every platform service back to its start: video memory and console as
// DOS leaves a program, no keys, no mouse driver, a ready printer, no pauses.
void headless_reset();

// Appends bytes to the DOS character stream (extended keys as 0, scan code).
void headless_feed(const std::string& bytes);
void headless_feed_byte(int byte);
size_t headless_keys_left();
// Every kbd_want_text call's argument, in order.
const std::vector<int>& headless_text_wanted_calls();
// Called before every blocking key read with the number of characters read
// so far; a test takes its snapshots of the screen here.
void headless_on_read(std::function<void(size_t)> hook);

// The screen page 0 as 4000 bytes.
std::vector<uint8_t> headless_screen();
// Row 1..25 as code page 437 bytes (characters only).
std::string headless_row_bytes(int row);
uint8_t headless_char_at(int column, int row);
uint8_t headless_attr_at(int column, int row);

int headless_bells();
const std::vector<int>& headless_pauses();
// Called at every pause with its length, before it is recorded: a test looks
// at a timed message box here.
void headless_on_pause(std::function<void(int)> hook);

// Mouse driver: the interrupt 33h vector.
enum class HeadlessMouse { None, BareIret, Driver };
void headless_set_mouse(HeadlessMouse kind, uint16_t reset_ax = 0xFFFF);
// Queues one answer of the motion counters (read once, then 0, 0).
void headless_queue_motion(int16_t horizontal, int16_t vertical);
// Every driver call, in order: "vector", "reset", "motion", "speed h v t".
const std::vector<std::string>& headless_mouse_calls();
// Called at every driver call with its record as above, before it answers;
// a test sees here what the program had shown before it asked the driver.
void headless_on_mouse_call(std::function<void(const std::string&)> hook);

// Printer: the byte the status call answers and the one initialising answers.
void headless_set_printer(uint8_t status, uint8_t after_initialise);
const std::vector<std::string>& headless_printer_calls();  // "status", "init", "open", "close"
// The bytes written while the stream was open; others are lost, as on the
// terminal.
const std::string& headless_printer_stream();

// Heap: allocations numbered from 1 fail from the given one on (0 = never).
void headless_fail_alloc_from(int allocation);
int headless_allocations();
// Blocks allocated and not yet freed.
size_t headless_live_blocks();
