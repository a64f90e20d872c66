// Terminal input: bytes read from standard input (only when poll says they
// are there, so a read never blocks and the descriptor's flags, shared with
// the shell, are never changed), decoded into the DOS character stream and
// the mouse counters.
//
// The input protocol, all of it in this file (session.cpp and
// mouse_driver.cpp only call in):
// - A wait (input_wait, through terminal_wait) that ends because the
//   terminal has input marks it `readable`: the read after it needs no poll.
//   The read follows at once (read_after_wait) and is `fresh`: the looks
//   (input_look: each key test and each read of the mouse counters) that
//   follow take it as theirs instead of asking the terminal again, until a
//   key test finds nothing waiting; from then on each look reads what the
//   terminal has (input_pump). A look never blocks, and input that comes
//   meanwhile is not lost: it ends the next wait at once.
// - A decoded tail that may still grow (a lone Esc, a cut-off sequence) is
//   kept; before the system is told that no key is waiting, input_settle
//   waits kEscapeWaitMs (25 ms) for its rest, then decodes it as final: that
//   is what makes a lone Esc the Esc key, and what ends a control string
//   whose end never came. Inside a paste nothing is final, but a paste the
//   terminal has been quiet in for kPasteQuietMs (500 ms) ends: its end was
//   lost, or it never was a paste.
// - Another process may have had the terminal (a stop, a shell escape):
//   input_forget_readable drops both marks, so the next read polls first.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/terminal/backend.h"
#include "platform/terminal/mouse_driver.h"

namespace {

constexpr int kEscapeWaitMs = 25;
// A terminal writes a paste at once; a pause this long inside one is no paste.
constexpr int kPasteQuietMs = 500;
constexpr size_t kReadChunk = 4096;
constexpr int kReadsPerPump = 16;  // a flood of input cannot hold the program

struct Input {
    int fd = -1;  // none before input_start
    KeyTable table;
    std::vector<uint8_t> tail;  // read, not yet decoded: a sequence that may still grow
    std::vector<uint8_t> keys;  // the DOS character stream, read from next_key on
    size_t next_key = 0;
    KeyStream stream;                  // a paste open, text wanted
    std::vector<MouseReport> reports;  // of the last decoding, kept for its room
    bool readable = false;             // the last wait found input: the next read needs no poll first
    bool fresh = false;                // a wake-up's read stands for the next looks (see backend.h)
};

Input input;

void decode_tail(bool more_may_follow) {
    input.reports.clear();
    const size_t at = keystream_decode(input.table, &input.stream, input.tail.data(), input.tail.size(),
                                       more_may_follow, &input.keys, &input.reports);
    for (const MouseReport& report : input.reports) mouse_driver_report(report);
    input.tail.erase(input.tail.begin(), input.tail.begin() + static_cast<std::ptrdiff_t>(at));
}

int terminal_readable(int timeout_ms) {
    pollfd fds[1] = {{input.fd, POLLIN, 0}};
    return poll(fds, 1, timeout_ms) > 0 ? 1 : 0;
}

// Reads one chunk; returns the number of bytes, 0 when nothing was there.
// End of input or an error means the terminal is gone, which the program
// treats as a hang-up.
size_t read_chunk() {
    if (input.fd < 0) return 0;
    if (!input.readable && terminal_readable(0) == 0) return 0;
    input.readable = false;
    uint8_t buffer[kReadChunk];
    const ssize_t n = read(input.fd, buffer, sizeof buffer);
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
        signals_note(SIGHUP);
        return 0;
    }
    output_note_input(buffer, static_cast<size_t>(n));
    input.tail.insert(input.tail.end(), buffer, buffer + n);
    return static_cast<size_t>(n);
}

}  // namespace

void input_start(int fd, KeyTable table) {
    input = Input{};
    input.fd = fd;
    input.table = std::move(table);
    input.tail.reserve(kReadChunk);
    input.keys.reserve(kReadChunk);
}

void input_pump() {
    for (int i = 0; i < kReadsPerPump; ++i) {
        const size_t n = read_chunk();
        if (n == 0) return;
        decode_tail(true);
        // A read that did not fill the buffer took all there was; what comes
        // later wakes the next wait.
        if (n < kReadChunk) return;
    }
}

// Inside a paste there is no lone Esc to tell: what is left of it waits
// for the next read, unless the terminal stays quiet.
void input_settle() {
    for (;;) {
        const bool paste = input.stream.in_paste;
        if (!paste && input.tail.empty() && input.stream.skip == KeySkip::kNone) return;
        if (terminal_readable(paste ? kPasteQuietMs : kEscapeWaitMs) == 1 && read_chunk() > 0) {
            decode_tail(true);
        } else if (paste) {
            keystream_quiet(&input.stream);
            input.tail.clear();  // a cut-off end or character of the paste
        } else {
            decode_tail(false);
        }
    }
}

int input_key_waiting() { return input.next_key < input.keys.size() ? 1 : 0; }

int input_key_queued(int key) {
    for (size_t i = input.next_key; i < input.keys.size(); i += input.keys[i] == 0 ? 2 : 1)
        if (input.keys[i] == key) return 1;
    return 0;
}

int input_next_key() {
    const int key = input.keys[input.next_key++];
    if (input.next_key == input.keys.size()) {
        input.keys.clear();  // keeps its room: no allocation for the keys to come
        input.next_key = 0;
    }
    return key;
}

void input_forget_readable() {
    input.readable = false;
    input.fresh = false;
}

void input_look() {
    if (!input.fresh) input_pump();
}

void input_discard() {
    input.keys.clear();
    input.next_key = 0;
    // An open paste stays one: its end, maybe cut off in the tail, is still
    // to be found, and what comes until then is pasted text.
    if (!input.stream.in_paste) input.tail.clear();
    input.fresh = false;
}

int input_wait(int timeout_ms) {
    input.fresh = false;
    pollfd fds[2] = {{input.fd, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) <= 0) return 0;
    input.readable = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return input.readable ? 1 : 0;
}

// ---- The platform services -------------------------------------------------

namespace {

// After a wait, what woke it is read at once: the looks that follow until a
// key test finds nothing take that read as theirs.
void read_after_wait() {
    input_pump();
    input.fresh = true;
}

}  // namespace

int kbd_read_char() {
    for (;;) {
        terminal_service();
        if (input_key_waiting() == 0) {
            input_look();
            input_settle();
        }
        if (input_key_waiting() == 1) return input_next_key();
        terminal_wait();
        read_after_wait();
    }
}

int kbd_char_waiting() {
    terminal_service();
    if (input_key_waiting() == 1) return 1;
    input_look();
    input_settle();
    if (input_key_waiting() == 1) return 1;
    input.fresh = false;  // from now on each look asks the terminal
    terminal_hold_while_too_small();
    display_sync();
    return 0;
}

void kbd_want_text(int on) { input.stream.text_wanted = on != 0; }

void kbd_wait_input() {
    for (;;) {
        terminal_service();
        if (input_key_waiting() == 1 || mouse_driver_motion_waiting() == 1) return;
        // Input already there ends the wait at once.
        terminal_wait();
        read_after_wait();
        input_settle();
    }
}
