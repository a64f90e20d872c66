// Signals, all of them in one table (kSignals) with what each does. The
// handlers of ordinary signals only record them (a flag and a byte down a
// pipe that wakes the wait); the backend acts on them at its next wait, so a
// request to end puts the terminal back between two frames, never inside
// one. A crash handler has no later: it writes the prepared restore bytes,
// puts back the terminal settings of the start and raises the signal again
// with its default action, using only async-signal-safe calls. SIGKILL and
// SIGSTOP cannot be caught: after SIGKILL the terminal stays as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal/backend.h"

namespace {

enum class SignalAction {
    kRecord,  // acted on at the next wait: a resize, a stop, a continue
    kEnd,     // the terminal put back at the next wait, then the process ends by it
    kCrash,   // the terminal put back at once, then the process ends by it
    kIgnore,  // the failed write reports as a failed write (EPIPE, EFBIG)
};

struct SignalRule {
    int sig;
    SignalAction action;
};

// Every signal the reader handles. Those whose default is to end the
// process end it by the same signal, so its parent sees what ended it; the
// real-time signals (also ending by default) are handled with kEnd too, in
// signals_install. A signal that can come from the instruction running
// (SIGTRAP, SIGSYS: a breakpoint, a forbidden system call) is a crash: the
// program cannot go on to its next wait.
constexpr SignalRule kSignals[] = {
    {SIGWINCH, SignalAction::kRecord}, {SIGTSTP, SignalAction::kRecord}, {SIGCONT, SignalAction::kRecord},
    {SIGTERM, SignalAction::kEnd},     {SIGHUP, SignalAction::kEnd},     {SIGINT, SignalAction::kEnd},
    {SIGQUIT, SignalAction::kEnd},     {SIGUSR1, SignalAction::kEnd},    {SIGUSR2, SignalAction::kEnd},
    {SIGALRM, SignalAction::kEnd},     {SIGVTALRM, SignalAction::kEnd},  {SIGPROF, SignalAction::kEnd},
    {SIGXCPU, SignalAction::kEnd},     {SIGIO, SignalAction::kEnd},
#ifdef SIGSTKFLT
    {SIGSTKFLT, SignalAction::kEnd},
#endif
#ifdef SIGPWR
    {SIGPWR, SignalAction::kEnd},
#endif
    {SIGSEGV, SignalAction::kCrash},   {SIGABRT, SignalAction::kCrash},  {SIGBUS, SignalAction::kCrash},
    {SIGFPE, SignalAction::kCrash},    {SIGILL, SignalAction::kCrash},   {SIGTRAP, SignalAction::kCrash},
    {SIGSYS, SignalAction::kCrash},    {SIGPIPE, SignalAction::kIgnore}, {SIGXFSZ, SignalAction::kIgnore},
};

constexpr size_t kRestoreCapacity = 512;

struct RestoreBytes {
    char bytes[kRestoreCapacity];
    size_t length;
};

volatile sig_atomic_t recorded[NSIG];
volatile sig_atomic_t any_recorded = 0;  // set with each flag, so a check finds none without a system call
int wake_pipe[2] = {-1, -1};
int terminal = -1;
int output_fd = -1;  // where the restore bytes go: not blocking when it can be
termios start_settings;
bool have_settings = false;
// Two buffers: the one in use is never written while a handler may read it.
RestoreBytes restore[2];
volatile sig_atomic_t restore_in_use = 0;
alignas(16) char crash_stack[64 * 1024];

void record_signal(int sig) {
    const int saved = errno;
    recorded[sig] = 1;
    any_recorded = 1;
    const char byte = 0;
    if (write(wake_pipe[1], &byte, 1) < 0) {
        // The pipe is full: a wake-up is already waiting.
    }
    errno = saved;
}

void crash_signal(int sig) {
    // Only a process in the foreground may change the terminal; with SIGTTOU
    // held off the restore cannot stop it half-way.
    if (tcgetpgrp(terminal) != getpgrp()) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    sigset_t hold;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, nullptr);
    // A terminal that takes nothing is given a moment, not waited for.
    const RestoreBytes& r = restore[restore_in_use];
    const int fd = output_fd >= 0 ? output_fd : terminal;
    for (size_t done = 0, stalls = 0; done < r.length && stalls < 2;) {
        const ssize_t n = write(fd, r.bytes + done, r.length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd writable = {fd, POLLOUT, 0};
            if (poll(&writable, 1, 50) <= 0) ++stalls;
        } else if (!(n < 0 && errno == EINTR)) {
            break;
        }
    }
    if (have_settings) tcsetattr(terminal, TCSANOW, &start_settings);
    signal(sig, SIG_DFL);
    raise(sig);
}

void set_handler(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void signals_install(int terminal_fd) {
    terminal = terminal_fd;
    have_settings = tcgetattr(terminal_fd, &start_settings) == 0;
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    stack_t stack{};
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    sigaltstack(&stack, nullptr);
    for (const SignalRule& rule : kSignals) {
        switch (rule.action) {
            case SignalAction::kRecord:
            case SignalAction::kEnd: set_handler(rule.sig, record_signal, SA_RESTART); break;
            case SignalAction::kCrash:
                set_handler(rule.sig, crash_signal, SA_ONSTACK | SA_NODEFER | SA_RESETHAND);
                break;
            case SignalAction::kIgnore: signal(rule.sig, SIG_IGN); break;
        }
    }
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) set_handler(sig, record_signal, SA_RESTART);
}

void signals_ignore_write_failures() {
    for (const SignalRule& rule : kSignals)
        if (rule.action == SignalAction::kIgnore) signal(rule.sig, SIG_IGN);
}

int signals_take_end_request() {
    for (const SignalRule& rule : kSignals)
        if (rule.action == SignalAction::kEnd && signals_take(rule.sig) == 1) return rule.sig;
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        if (signals_take(sig) == 1) return sig;
    return 0;
}

void signals_set_output_fd(int fd) { output_fd = fd; }

void signals_set_restore_bytes(const char* bytes, size_t length) {
    const int next = 1 - restore_in_use;
    if (length > kRestoreCapacity) length = kRestoreCapacity;
    std::memcpy(restore[next].bytes, bytes, length);
    restore[next].length = length;
    restore_in_use = next;
}

int signals_wake_fd() { return wake_pipe[0]; }

int signals_pending() {
    if (any_recorded == 0) return 0;
    any_recorded = 0;
    // Emptied before the flags are taken: a signal recorded after that leaves
    // a byte that wakes the next wait, and sets any_recorded again.
    char sink[64];
    while (read(wake_pipe[0], sink, sizeof sink) > 0) {
    }
    return 1;
}

int signals_take(int sig) {
    if (recorded[sig] == 0) return 0;
    recorded[sig] = 0;
    return 1;
}

void signals_note(int sig) { record_signal(sig); }

void signals_die(int sig) {
    signal(sig, SIG_DFL);
    unblock(sig);
    raise(sig);
    // A signal whose default is to be ignored does not end the process.
    _exit(128 + sig);
}

int signals_in_foreground() {
    const pid_t group = tcgetpgrp(terminal);
    return group < 0 || group == getpgrp() ? 1 : 0;
}

void signals_hold_terminal_stops(int hold) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTTOU);
    sigprocmask(hold != 0 ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

int signals_stop_for_terminal() {
    struct sigaction now {};
    sigaction(SIGTTOU, nullptr, &now);
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    if (now.sa_handler == SIG_IGN || sigismember(&blocked, SIGTTOU) == 1) return 0;
    recorded[SIGCONT] = 0;
    raise(SIGTTOU);
    // A stopped process runs the SIGCONT handler before it goes on (the
    // continue is taken here); an orphaned process group is not stopped.
    return signals_take(SIGCONT);
}

void signals_stop_self() {
    signal(SIGTSTP, SIG_DFL);
    unblock(SIGTSTP);
    raise(SIGTSTP);
    set_handler(SIGTSTP, record_signal, SA_RESTART);
}
