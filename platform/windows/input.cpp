// Console input: the records ReadConsoleInputW gives, read only when some
// are waiting (so a read never blocks), turned into the DOS character
// stream, the mouse counters and size changes; kbd_*.
#include <vector>

#include "platform/platform.h"
#include "platform/windows/backend.h"
#include "platform/windows/key_events.h"

namespace {

constexpr DWORD kRecordsPerRead = 128;
constexpr int kReadsPerPump = 16;   // a flood of input cannot hold the program
constexpr size_t kMaxKeys = 16384;  // what a keyboard buffer may hold meanwhile
constexpr int kLeaveStatus = 0;     // left from the size message, as the terminal leaves it

struct Input {
    std::vector<uint8_t> keys;  // the DOS character stream, read from next_key on
    size_t next_key = 0;
};

Input input;

void take_key(const KEY_EVENT_RECORD& event) {
    uint8_t bytes[2];
    const int count = key_event_bytes(event, bytes);
    const int repeat = event.wRepeatCount > 0 ? event.wRepeatCount : 1;
    for (int r = 0; r < repeat && input.keys.size() + 2 <= kMaxKeys; ++r)
        input.keys.insert(input.keys.end(), bytes, bytes + count);
}

// Esc, q, Ctrl-C and Ctrl-X leave the size message; an extended key's scan
// code is no key of its own.
bool leaving_key_waiting() {
    while (input_key_waiting() == 1) {
        const int key = input_next_key();
        if (key == 0) {
            if (input_key_waiting() == 1) input_next_key();
            continue;
        }
        if (key == 27 || key == 'q' || key == 'Q' || key == 3 || key == 24) return true;
    }
    return false;
}

}  // namespace

void input_pump() {
    INPUT_RECORD records[kRecordsPerRead];
    for (int i = 0; i < kReadsPerPump; ++i) {
        DWORD waiting = 0;
        if (GetNumberOfConsoleInputEvents(console_input(), &waiting) == 0 || waiting == 0) return;
        DWORD got = 0;
        if (ReadConsoleInputW(console_input(), records, waiting < kRecordsPerRead ? waiting : kRecordsPerRead,
                              &got) == 0 ||
            got == 0)
            return;
        for (DWORD r = 0; r < got; ++r) {
            const INPUT_RECORD& record = records[r];
            if (record.EventType == KEY_EVENT)
                take_key(record.Event.KeyEvent);
            else if (record.EventType == MOUSE_EVENT)
                mouse_event(record.Event.MouseEvent);
            else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT)
                display_resize();
        }
    }
}

int input_key_waiting() { return input.next_key < input.keys.size() ? 1 : 0; }

int input_next_key() {
    const int key = input.keys[input.next_key++];
    if (input.next_key == input.keys.size()) {
        input.keys.clear();  // keeps its room
        input.next_key = 0;
    }
    return key;
}

void input_discard() {
    input.keys.clear();
    input.next_key = 0;
}

void input_hold_while_too_small() {
    while (display_fits() == 0) {
        display_show_size_message();
        console_wait(INFINITE);
        input_pump();
        if (display_fits() == 1) return;
        if (leaving_key_waiting()) console_leave(kLeaveStatus, false);
        input_discard();
        mouse_discard();
    }
}

// ---- The platform services -------------------------------------------------

int kbd_read_char() {
    for (;;) {
        input_pump();
        input_hold_while_too_small();
        if (input_key_waiting() == 1) return input_next_key();
        display_sync();
        console_wait(INFINITE);
    }
}

int kbd_char_waiting() {
    input_pump();
    input_hold_while_too_small();
    if (input_key_waiting() == 1) return 1;
    display_sync();
    return 0;
}

void kbd_wait_input() {
    for (;;) {
        input_pump();
        input_hold_while_too_small();
        if (input_key_waiting() == 1 || mouse_motion_waiting() == 1) return;
        display_sync();
        console_wait(INFINITE);
    }
}

// The console gives a paste as key events, as if typed: there is nothing
// to tell it apart by.
void kbd_want_text(int) {}
