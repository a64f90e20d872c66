// The terminal session: taking the terminal, acting on recorded signals at
// each wait, giving the terminal back for a stop and taking it again, and
// leaving it at the end in the state it was found in, with the final
// screen's rows left where the shell's cursor stands (on a terminal without
// an alternate screen the final screen simply stays, the cursor below it).
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "platform/final_rows.h"
#include "platform/identity.h"
#include "platform/pc_keys.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/final_screen.h"
#include "platform/terminal/mouse_driver.h"
#include "platform/terminal/size_hold.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

// All-motion tracking with SGR reports; off again at every exit.
constexpr const char* kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l";

struct Session {
    bool started = false;
    bool mouse = false;
    termios settings{};  // as the terminal was found
    bool have_settings = false;
    std::string leave_bytes;  // what puts the terminal's modes back
};

Session session;

const TerminfoEntry& entry() { return terminfo_entry(); }

// The terminal's title names the reader while it runs, but only where the
// title it had comes back: the entry's smcup saves it and rmcup restores it
// (xterm's window operations 22 and 23), or the entry has a status line
// (tsl, fsl) that dsl takes away again. Elsewhere the title is left alone.
bool title_saved_by_alternate_screen() {
    const TerminfoEntry& t = entry();
    const size_t push = t.smcup.find("\x1b[22;");
    return push != std::string::npos && push + 5 < t.smcup.size() &&
           (t.smcup[push + 5] == '0' || t.smcup[push + 5] == '2') &&
           t.rmcup.find("\x1b[23;") != std::string::npos;
}

// A dsl that only sets an empty title (tmux's, rxvt's) clears the title
// instead of giving the earlier one back.
bool title_on_status_line() {
    const TerminfoEntry& t = entry();
    return !t.tsl.empty() && !t.fsl.empty() && !t.dsl.empty() && t.dsl != t.tsl + t.fsl;
}

void append_title(std::string* out) {
    const TerminfoEntry& t = entry();
    if (!title_saved_by_alternate_screen() && !title_on_status_line()) return;
    if (!t.tsl.empty() && !t.fsl.empty()) {
        *out += t.tsl + kIdentityTitle + t.fsl;
    } else {
        *out += std::string("\x1b]2;") + kIdentityTitle + "\x07";
    }
}

// Keys as they are typed: no line editing, echo or signal keys, Ctrl-S and
// Ctrl-Q as keys, Enter as 13 (no carriage return turned into a line feed,
// none dropped); output bytes as written, which also spares the terminal
// driver a look at each byte of a frame.
void take_settings() {
    if (!session.have_settings) return;
    termios raw = session.settings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
}

// After output the terminal did not take, the settings change at once:
// waiting for it to drain could wait for ever.
void restore_settings(bool drained) {
    if (session.have_settings) tcsetattr(STDIN_FILENO, drained ? TCSADRAIN : TCSANOW, &session.settings);
}

// What a crash handler writes, and every way out (a stop too): every mode
// off (bracketed paste among them), the alternate screen left.
void prepare_restore_bytes() {
    const TerminfoEntry& t = entry();
    std::string bytes;
    if (session.mouse) bytes += kMouseOff;
    bytes += t.paste_off + t.rmkx + t.sgr0 + t.op + t.cnorm;
    if (!title_saved_by_alternate_screen() && title_on_status_line()) bytes += t.dsl;
    t.csr.append(&bytes, 0, display_rows() - 1);
    // The cursor on the last row: where a terminal that ignores the leave
    // (GNU screen's altscreen off) then takes what comes below the picture;
    // one that honours it puts back the cursor it had.
    t.cup.append(&bytes, display_rows() - 1, 0);
    bytes += t.rmcup;
    signals_set_restore_bytes(bytes.data(), bytes.size());
    session.leave_bytes = std::move(bytes);
}

// The terminal for the program: the alternate screen, no scroll region,
// insert mode off and automatic margins on (as the frames expect), the
// keypad sending its key strings, mouse tracking and bracketed paste on;
// the title, where it comes back.
void take_terminal() {
    take_settings();
    const TerminfoEntry& t = entry();
    std::string bytes = t.smcup;
    append_title(&bytes);
    t.csr.append(&bytes, 0, display_rows() - 1);
    bytes += t.rmir;
    if (!t.rmam.empty()) bytes += t.smam;
    bytes += t.smkx;
    if (session.mouse) bytes += kMouseOn;
    bytes += t.paste_on;
    terminal_write(bytes);
}

// How long leaving waits for a terminal that takes no output: a request to
// end (ending 1) is answered at once, a moment each time the terminal takes
// nothing and a few in all; an ordinary exit or a stop lets a slow terminal
// catch up. 1 when everything went.
int flush(int ending) { return ending == 1 ? output_flush(100, 300) : output_flush(1000, -1); }

// Gives the terminal back: its modes as they were, the alternate screen left.
void leave_terminal(int ending) {
    terminal_write(session.leave_bytes);
    restore_settings(flush(ending) == 1);
}

// Gives the terminal back to the shell in the middle of the program: without
// an alternate screen the shell goes on on the last row, blanked.
void give_to_shell(int ending) {
    const TerminfoEntry& t = entry();
    std::string out;
    if (t.smcup.empty()) {
        out += t.sgr0 + t.op;
        t.cup.append(&out, display_rows() - 1, 0);
        out += t.el;
    }
    terminal_write(out);
    leave_terminal(ending);
}

// Ends the process as a recorded request to end would, when one was
// recorded: the terminal is put back when the process is in the
// foreground, and left alone when not (it is another job's).
void end_if_asked() {
    const int sig = signals_take_end_request();
    if (sig == 0) return;
    signals_hold_terminal_stops(1);
    if (signals_in_foreground() == 1) give_to_shell(1);
    dosfile_reset_all();  // a file being written leaves nothing behind
    signals_die(sig);
}

// A process in the background may not change the terminal: until the
// reader is in the foreground it stops itself, as the terminal would stop
// it, and a request to end that comes meanwhile ends it there.
void wait_for_foreground() {
    while (signals_in_foreground() == 0) {
        end_if_asked();
        if (signals_stop_for_terminal() == 0) return;
    }
}

void take_back() {
    wait_for_foreground();
    output_forget();          // everything is sent again
    input_forget_readable();  // another process may have read it meanwhile
    display_resize();         // the size may have changed meanwhile; everything is redrawn
    prepare_restore_bytes();
    take_terminal();
}

void suspend() {
    if (signals_in_foreground() == 1) {
        signals_hold_terminal_stops(1);
        give_to_shell(0);
        signals_hold_terminal_stops(0);
    }
    signals_stop_self();
    signals_take(SIGCONT);
    take_back();
}

// The user's way out of the size message: the terminal given back as a stop
// gives it, a file being written dropped, status 0 (leaving was chosen).
[[noreturn]] void leave_at_once() {
    signals_hold_terminal_stops(1);
    give_to_shell(1);
    dosfile_reset_all();
    std::fflush(nullptr);
    _exit(0);
}

// The final screen where the shell's cursor stands, or, without an
// alternate screen, left as it is with the cursor below it.
void leave_final_screen() {
    const uint8_t* page = vmem_page0();
    const int last = final_rows_last(page);
    const bool in_place = entry().smcup.empty() && display_fits() == 1;
    if (in_place) {
        flush(0);
        display_sync_whole();
    }
    leave_terminal(0);
    std::string out;
    if (in_place) {
        const int rows = display_rows();
        entry().cup.append(&out, last >= rows ? rows - 1 : last, 0);
        if (last >= rows) out += "\r\n";
    } else {
        for (int r = 1; r <= last; ++r) out += final_screen_row(page, r) + "\r\n";
    }
    terminal_write(out);
    flush(0);
}

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

void terminal_write(const std::string& bytes) { output_write(bytes); }

int terminal_start() {
    if (const char* refusal = terminfo_refusal()) {
        std::fprintf(stderr, "%s: %s\n", kIdentityProgram, refusal);
        return 0;
    }
    session.have_settings = tcgetattr(STDIN_FILENO, &session.settings) == 0;
    signals_install(STDIN_FILENO);
    output_start();
    platform_shared_reset();
    display_start();
    KeyTable keys;
    terminfo_key_table(&keys);
    const char* tmux = std::getenv("TMUX");
    const char* sty = std::getenv("STY");
    keys.escape_joins = terminal_in_multiplexer(std::getenv("TERM"), tmux, sty);
    input_start(STDIN_FILENO, std::move(keys));
    // GNU screen holds a lone Esc while the mouse is reported, until the
    // next byte comes from the terminal; any byte the reader could make the
    // terminal send to release it would land, at times, between screen's
    // command key and the command. So inside screen, also with tmux between
    // them, the mouse is not asked for and screen passes Esc on at once.
    session.mouse = entry().mouse && (sty == nullptr || sty[0] == '\0');
    mouse_driver_start(session.mouse ? 1 : 0);
    printer_watch_terminal([] {
        terminal_service();
        input_pump();
        input_settle();
        return input_key_queued(pc_ctrl_letter('X'));
    });
    wait_for_foreground();
    prepare_restore_bytes();
    take_terminal();
    display_ask_to_grow();
    session.started = true;
    return 1;
}

void terminal_service() {
    if (signals_pending() == 0) return;
    end_if_asked();
    if (signals_take(SIGTSTP) == 1) suspend();
    if (signals_take(SIGCONT) == 1) take_back();
    if (signals_take(SIGWINCH) == 1) {
        display_resize();
        prepare_restore_bytes();
    }
}

void terminal_hold_while_too_small() {
    static const SizeHoldSteps steps = {
        display_fits,
        display_show_size_message,
        [] { return input_wait(-1); },
        terminal_service,
        [] {
            input_pump();
            input_settle();
        },
        [] { return input_key_waiting() == 1 ? input_next_key() : -1; },
        [] {
            input_discard();
            mouse_driver_discard();
        },
    };
    if (size_hold(steps) == 1) leave_at_once();
}

// A frame held back goes as soon as the output takes it, unless input or a
// signal comes first (which is taken first, and may change the frame).
void terminal_wait() {
    terminal_hold_while_too_small();
    display_sync();
    while (display_behind() == 1 || output_queued() == 1) {
        if (output_wait(STDIN_FILENO, signals_wake_fd(), -1) == 1) break;
        display_sync();
    }
    input_wait(-1);
}

// ---- The platform services -------------------------------------------------

// A frame held back goes out during the pause as the output takes it; the
// terminal's answers are read meanwhile, and keys typed are kept for later.
void pause_ms(int milliseconds) {
    terminal_service();
    terminal_hold_while_too_small();
    display_sync();
    const int64_t end = now_ms() + milliseconds;
    for (int64_t left = milliseconds; left > 0; left = end - now_ms()) {
        if (display_behind() == 1 || output_queued() == 1) {
            if (output_wait(STDIN_FILENO, signals_wake_fd(), static_cast<int>(left)) == 1) {
                input_pump();
                terminal_service();
            }
            display_sync();
            continue;
        }
        timespec rest{left / 1000, static_cast<long>(left % 1000) * 1000000L};
        if (nanosleep(&rest, nullptr) != 0 && errno == EINTR) {
            terminal_service();
            display_sync();
        }
    }
}

void* heap_alloc(size_t size) { return ::operator new(size, std::nothrow); }

void heap_free(void* block) { ::operator delete(block); }

void process_exit(int status) {
    if (session.started) leave_final_screen();
    flush(0);
    std::fflush(nullptr);
    _exit(status & 0xFF);
}

void backend_bell() {
    const TerminfoEntry& t = entry();
    terminal_write(!t.bel.empty() ? t.bel : t.flash);
}
