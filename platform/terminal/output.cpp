// Terminal output that never blocks and never runs ahead of the terminal.
//
// Bytes go out through a description of the terminal of its own, opened
// non-blocking (the standard output's is shared with the shell and keeps its
// flags); what the terminal does not take at once waits in a queue, sent as
// the terminal takes it. A frame is only built when the queue is empty, so a
// frame is never queued behind another: page 0 is compared with what was
// sent, and every change made meanwhile goes out in the one frame that
// follows.
//
// The system's own buffers between the reader and the terminal (a
// pseudo-terminal holds some 20 KB, a network connection far more) would
// still hold many frames on a slow link. So each frame ends with a status
// request (CSI 5 n), which a terminal answers once it has drawn what came
// before it; until the answer comes no other frame goes out. A terminal
// that has never answered is not waited for, and one whose answers stop
// coming is waited for a bounded time only. The answer's delay also sizes
// frames: where a frame takes longer than a frame's time to arrive, the next
// one takes only the rows that fit in that time, the rest following after
// the next answer, so that a key pressed meanwhile is seen soon.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/terminal/backend.h"

namespace {

constexpr const char* kStatusRequest = "\x1b[5n";
constexpr int64_t kFrameNs = 100'000'000;          // the time a frame may take to arrive
constexpr int64_t kAnswerLimitNs = 2'000'000'000;  // a missing answer is given up on
constexpr int kMissesBeforeDeaf = 3;               // answers given up on before none is awaited
constexpr size_t kLeastSlice = 128;
constexpr size_t kWholeFrame = SIZE_MAX;

struct Output {
    int fd = -1;        // the terminal, not blocking (but for a last resort)
    std::string queue;  // not yet taken by the terminal
    size_t queue_at = 0;
    bool answers = false;  // the terminal answers status requests
    bool awaiting = false;
    int64_t asked_ns = 0;
    size_t asked_bytes = 0;
    int misses = 0;
    size_t budget = kWholeFrame;
    int answer_match = 0;  // bytes of "ESC [ 0 n" matched so far
};

Output output;

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int open_own(const char* path) {
    if (path == nullptr) return -1;
    return open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Writes what the terminal takes now; 1 when the queue is empty.
int send_queued() {
    while (output.queue_at < output.queue.size()) {
        const ssize_t n =
            write(output.fd, output.queue.data() + output.queue_at, output.queue.size() - output.queue_at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return 0;
        if (n <= 0) {
            // The terminal is gone: nothing more to do for it.
            output.queue_at = output.queue.size();
            break;
        }
        output.queue_at += static_cast<size_t>(n);
    }
    output.queue.clear();
    output.queue_at = 0;
    return 1;
}

void answered() {
    output.answers = true;
    output.misses = 0;
    if (!output.awaiting) return;
    output.awaiting = false;
    const int64_t took = now_ns() - output.asked_ns;
    if (took <= kFrameNs) {
        output.budget = output.budget > kWholeFrame / 2 ? kWholeFrame : output.budget * 2;
    } else {
        const auto fits = static_cast<size_t>(static_cast<double>(output.asked_bytes) *
                                              static_cast<double>(kFrameNs) / static_cast<double>(took));
        output.budget = fits > kLeastSlice ? fits : kLeastSlice;
    }
}

// 1 while an answer is awaited; one given up on counts as a miss.
int awaiting_answer() {
    if (!output.awaiting) return 0;
    if (now_ns() - output.asked_ns < kAnswerLimitNs) return 1;
    output.awaiting = false;
    if (++output.misses >= kMissesBeforeDeaf) output.answers = false;
    return 0;
}

}  // namespace

void output_start() {
    output = Output{};
    output.fd = open_own(ttyname(STDOUT_FILENO));
    if (output.fd < 0) {
        char path[32];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", STDOUT_FILENO);
        output.fd = open_own(path);
    }
    if (output.fd < 0) output.fd = STDOUT_FILENO;  // blocking, as a last resort
    signals_set_output_fd(output.fd);
}

void output_write(const std::string& bytes) {
    if (bytes.empty()) return;
    if (output.fd < 0) output.fd = STDOUT_FILENO;  // before the start
    output.queue.append(bytes);
    send_queued();
}

int output_queued() { return output.queue_at < output.queue.size() ? 1 : 0; }

int output_ready() {
    if (output_queued() == 1 && send_queued() == 0) return 0;
    return awaiting_answer() == 0 ? 1 : 0;
}

size_t output_frame_budget() { return output.answers ? output.budget : kWholeFrame; }

void output_write_frame(std::string* frame) {
    const size_t bytes = frame->size();
    *frame += kStatusRequest;  // in the same write
    output_write(*frame);
    output.awaiting = output.answers;
    output.asked_ns = now_ns();
    output.asked_bytes = bytes;
}

void output_note_input(const uint8_t* bytes, size_t count) {
    static constexpr char kAnswer[] = "\x1b[0n";
    for (size_t i = 0; i < count; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == kAnswer[output.answer_match]) {
            if (++output.answer_match == 4) {
                output.answer_match = 0;
                answered();
            }
        } else {
            output.answer_match = c == kAnswer[0] ? 1 : 0;
        }
    }
}

int output_wait(int input_fd, int wake_fd, int limit_ms) {
    pollfd fds[3] = {{input_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}, {output.fd, POLLOUT, 0}};
    const nfds_t count = output_queued() == 1 ? 3 : 2;
    int timeout_ms = limit_ms;
    if (awaiting_answer() == 1) {
        const int64_t left = (output.asked_ns + kAnswerLimitNs - now_ns()) / 1'000'000 + 1;
        if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
    } else if (count == 2) {
        return 0;  // nothing to wait for
    }
    const int ready = poll(fds, count, timeout_ms);
    if (ready > 0 && count == 3 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) send_queued();
    return ready > 0 && (fds[0].revents != 0 || fds[1].revents != 0) ? 1 : 0;
}

int output_flush(int patience_ms, int limit_ms) {
    const int64_t end = now_ns() + static_cast<int64_t>(limit_ms) * 1'000'000;
    while (send_queued() == 0) {
        int wait_ms = patience_ms;
        if (limit_ms >= 0) {
            const int64_t left = (end - now_ns()) / 1'000'000;
            if (left <= 0) return 0;
            if (left < wait_ms) wait_ms = static_cast<int>(left);
        }
        pollfd fd = {output.fd, POLLOUT, 0};
        const int ready = poll(&fd, 1, wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;  // the terminal takes nothing: given up
    }
    return 1;
}

void output_forget() {
    output.queue.clear();
    output.queue_at = 0;
    output.awaiting = false;
}
