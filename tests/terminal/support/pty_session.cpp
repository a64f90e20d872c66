#include "tests/terminal/support/pty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

struct PtySession::Terminal {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    ~Terminal() {
        if (vt != nullptr) vterm_free(vt);
    }
};

struct PtySessionCallbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_MOUSE) session->mouse_mode_ = value->number;
        if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) session->alternate_screen_ = value->boolean != 0;
        if (prop == VTERM_PROP_TITLE) {
            session->title_ = value->string != nullptr ? value->string : "";
            ++session->titles_set_;
        }
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
    // The terminal's answers to the reader's queries go back as input.
    static void output(const char* bytes, size_t count, void* user) {
        auto* session = static_cast<PtySession*>(user);
        if (write(session->master_, bytes, count) < 0) {
            // The reader is gone; its answer does not matter.
        }
    }
};

namespace {

using Clock = std::chrono::steady_clock;

const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, PtySessionCallbacks::settermprop, PtySessionCallbacks::bell,
    nullptr, nullptr, nullptr,
};

std::string read_proc(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a "Name:\tvalue" line of /proc/PID/status or /proc/PID/io.
std::string proc_field(const std::string& text, const std::string& name) {
    const size_t at = text.find(name + ":");
    if (at == std::string::npos) return "";
    const size_t start = text.find_first_not_of(" \t", at + name.size() + 1);
    return text.substr(start, text.find('\n', start) - start);
}

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

bool read_exactly(int fd, void* into, size_t count, int timeout_ms) {
    auto* bytes = static_cast<char*>(into);
    for (size_t done = 0; done < count;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        const ssize_t n = read(fd, bytes + done, count - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The shell's wake-up when the reader stops, continues or ends.
int child_changed[2] = {-1, -1};

void note_child_changed(int) {
    const int saved = errno;
    if (write(child_changed[1], "", 1) < 0) {
        // Full: a wake-up is waiting already.
    }
    errno = saved;
}

// The session leader, standing in for a shell: it makes the reader the
// foreground process group of the terminal (unless it starts it in the
// background), starts it, and reports its pid and then every change of its
// state; told to, it gives the terminal's foreground to the reader or takes
// it. Only async-signal-safe calls.
[[noreturn]] void run_shell(int slave, int master, int report, int commands, bool in_background,
                            const char* directory, char* const argv[], char* const envp[]) {
    close(master);
    setsid();
    signal(SIGTTOU, SIG_IGN);  // as a shell: it hands the terminal on from the background
    if (pipe2(child_changed, O_CLOEXEC | O_NONBLOCK) != 0) _exit(125);
    struct sigaction on_child {};
    on_child.sa_handler = note_child_changed;
    on_child.sa_flags = SA_RESTART;
    sigemptyset(&on_child.sa_mask);
    sigaction(SIGCHLD, &on_child, nullptr);
    ioctl(slave, TIOCSCTTY, 0);
    int go[2];
    if (pipe(go) != 0) _exit(125);
    const pid_t reader = fork();
    if (reader == 0) {
        setpgid(0, 0);
        close(go[1]);
        close(commands);
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(125);  // until it is in the foreground
        close(go[0]);
        close(report);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        if (slave > STDERR_FILENO) close(slave);
        // Every disposition the default one, as a shell leaves them (a test
        // runner may ignore SIGPIPE or SIGXFSZ, which exec would pass on);
        // no core files from the signals that would write one.
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (chdir(directory) != 0) _exit(126);
        execve(argv[0], argv, envp);
        _exit(127);
    }
    setpgid(reader, reader);
    if (!in_background) tcsetpgrp(slave, reader);
    if (write(report, &reader, sizeof reader) != sizeof reader) _exit(125);
    if (write(go[1], "", 1) != 1) _exit(125);
    close(go[0]);
    close(go[1]);
    for (;;) {
        pollfd p[2] = {{commands, POLLIN, 0}, {child_changed[0], POLLIN, 0}};
        poll(p, 2, -1);
        char byte = 0;
        if ((p[0].revents & (POLLIN | POLLHUP)) != 0) {
            if (read(commands, &byte, 1) == 1) {
                tcsetpgrp(slave, byte == 'f' ? reader : getpgrp());
            } else {
                commands = -1;  // the test is gone; the reader's end still counts
            }
        }
        while (read(child_changed[0], &byte, 1) == 1) {
        }
        for (;;) {
            int status = 0;
            const pid_t changed = waitpid(reader, &status, WNOHANG | WUNTRACED | WCONTINUED);
            if (changed == 0) break;
            if (changed != reader) _exit(0);
            if (write(report, &status, sizeof status) != sizeof status) _exit(0);
            if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
        }
    }
}

}  // namespace

PtySession::PtySession(PtyOptions options) : columns_(options.columns), rows_(options.rows) {
    start(options);
}

PtySession::~PtySession() {
    if (!ended_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        reap(10000);
    }
    if (shell_ > 0) waitpid(shell_, nullptr, 0);
    if (reports_ >= 0) close(reports_);
    if (commands_ >= 0) close(commands_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

void PtySession::start(const PtyOptions& options) {
    std::string dir = (std::filesystem::temp_directory_path() / "zoqdox-pty-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) fail("mkdtemp");
    directory_ = dir;

    terminal_ = std::make_unique<Terminal>();
    terminal_->vt = vterm_new(rows_, columns_);
    vterm_set_utf8(terminal_->vt, 1);
    terminal_->screen = vterm_obtain_screen(terminal_->vt);
    vterm_screen_enable_altscreen(terminal_->screen, options.alternate_screen ? 1 : 0);
    ignore_alternate_screen_ = !options.alternate_screen;
    vterm_screen_set_callbacks(terminal_->screen, &kScreenCallbacks, this);
    vterm_output_set_callback(terminal_->vt, PtySessionCallbacks::output, this);
    vterm_screen_reset(terminal_->screen, 1);
    feed(options.before.data(), options.before.size());

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    if (options.ptmx.empty()) {
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
    } else {
        // The peer opened through the multiplexer itself: the slave's name
        // is in that devpts, which this process may not see by name.
        master_ = open(options.ptmx.c_str(), O_RDWR | O_NOCTTY);
        if (master_ < 0 || unlockpt(master_) != 0) fail(options.ptmx);
        slave_ = ioctl(master_, TIOCGPTPEER, O_RDWR | O_NOCTTY);
        if (slave_ < 0 || ioctl(slave_, TIOCSWINSZ, &size) != 0) fail(options.ptmx + ": its terminal");
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave_, &start_settings_);

    // Everything the child needs is made before fork.
    const std::string program = options.program.empty() ? ZOQDOX_BINARY_DIR "/zoqdox" : options.program;
    std::vector<std::string> env;
    if (!options.term.empty()) env.push_back("TERM=" + options.term);
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {program};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int reports[2];
    int commands[2];
    if (pipe2(reports, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0) fail("pipe2");
    shell_ = fork();
    if (shell_ < 0) fail("fork");
    if (shell_ == 0) {
        close(reports[0]);
        close(commands[1]);
        run_shell(slave_, master_, reports[1], commands[0], options.in_background, directory_.c_str(),
                  argv.data(), envp.data());
    }
    close(reports[1]);
    close(commands[0]);
    reports_ = reports[0];
    commands_ = commands[1];
    if (!read_exactly(reports_, &pid_, sizeof pid_, 10000)) fail("the reader did not start");
}

void PtySession::feed(const char* bytes, size_t count) {
    if (!ignore_alternate_screen_) {
        vterm_input_write(terminal_->vt, bytes, count);
        return;
    }
    static const char* const kIgnored[] = {"\x1b[?1049h", "\x1b[?1049l", "\x1b[?1047h",
                                           "\x1b[?1047l", "\x1b[?47h",   "\x1b[?47l"};
    std::string text = held_ + std::string(bytes, count);
    held_.clear();
    for (const char* ignored : kIgnored)
        for (size_t at; (at = text.find(ignored)) != std::string::npos;) text.erase(at, std::strlen(ignored));
    // A tail that may be the start of one waits for the rest.
    const size_t esc = text.rfind('\x1b');
    if (esc != std::string::npos && text.size() - esc < 8) {
        const std::string tail = text.substr(esc);
        for (const char* ignored : kIgnored) {
            if (std::string(ignored).rfind(tail, 0) == 0) {
                held_ = tail;
                text.erase(esc);
                break;
            }
        }
    }
    vterm_input_write(terminal_->vt, text.data(), text.size());
}

size_t PtySession::drain(int timeout_ms) {
    size_t total = 0;
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        total += static_cast<size_t>(n);
        output_.append(buffer, static_cast<size_t>(n));
        feed(buffer, static_cast<size_t>(n));
    }
    return total;
}

void PtySession::reap(int timeout_ms) {
    int status = 0;
    while (!ended_ && read_exactly(reports_, &status, sizeof status, timeout_ms)) {
        timeout_ms = 0;
        if (WIFSTOPPED(status)) {
            stopped_ = true;
        } else if (WIFCONTINUED(status)) {
            stopped_ = false;
        } else {
            ended_ = true;
            wait_status_ = status;
        }
    }
}

long PtySession::bytes_read_by_reader() const {
    const std::string value = proc_field(read_proc(pid_, "io"), "rchar");
    return value.empty() ? -1 : std::atol(value.c_str());
}

// Blocked in poll() with no time limit, nothing pending: waiting for input.
bool PtySession::blocked_on_input() const {
    const std::string stat = read_proc(pid_, "stat");
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') return false;
    const std::string status = read_proc(pid_, "status");
    if (std::strtoull(proc_field(status, "SigPnd").c_str(), nullptr, 16) != 0 ||
        std::strtoull(proc_field(status, "ShdPnd").c_str(), nullptr, 16) != 0)
        return false;
    std::istringstream call(read_proc(pid_, "syscall"));
    long number = -1;
    std::string args[3];
    if (!(call >> number >> args[0] >> args[1] >> args[2])) return false;
    const unsigned long long third = std::strtoull(args[2].c_str(), nullptr, 16);
#ifdef SYS_poll
    if (number == SYS_poll) return static_cast<int>(third) == -1;
#endif
    if (number == SYS_ppoll) return third == 0;
    return false;
}

bool PtySession::wait_idle(int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        drain(5);
        reap(0);
        if (ended_) {
            while (drain(0) > 0) {
            }
            return false;
        }
        int waiting = 0;
        ioctl(slave_, FIONREAD, &waiting);
        if (!stopped_ && waiting == 0 && bytes_read_by_reader() >= expected_read_ && blocked_on_input() &&
            drain(0) == 0)
            return true;
        if (remaining_ms(deadline) == 0) return false;
    }
}

bool PtySession::wait_exit(int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!ended_) {
        drain(5);
        reap(0);
        if (remaining_ms(deadline) == 0) return false;
    }
    while (drain(0) > 0) {
    }
    return true;
}

bool PtySession::wait_stopped(int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!stopped_ && !ended_) {
        drain(5);
        reap(0);
        if (remaining_ms(deadline) == 0) return false;
    }
    while (drain(0) > 0) {
    }
    return stopped_;
}

bool PtySession::wait_until(const std::function<bool(const PtySession&)>& shown, int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        drain(5);
        reap(0);
        if (shown(*this)) return true;
        if (ended_ || remaining_ms(deadline) == 0) return false;
    }
}

void PtySession::send(const std::string& bytes) {
    const long now = bytes_read_by_reader();
    expected_read_ = (now >= expected_read_ ? now : expected_read_) + static_cast<long>(bytes.size());
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            drain(5);  // the terminal's buffer is full until the reader's output is read
        }
    }
}

bool PtySession::press(const std::string& bytes, int timeout_ms) {
    send(bytes);
    return wait_idle(timeout_ms);
}

void PtySession::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(terminal_->vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::signal(int sig) {
    // A stop seen before a continue is over: the next wait_stopped waits for
    // a new one.
    if (sig == SIGCONT) stopped_ = false;
    kill(pid_, sig);
}

bool PtySession::set_foreground(bool reader) {
    const char command = reader ? 'f' : 'b';
    if (write(commands_, &command, 1) != 1) return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(5000);
    for (;;) {
        pid_t group = -1;
        // The master side answers for the terminal's foreground group.
        if (ioctl(master_, TIOCGPGRP, &group) == 0 && (group == pid_) == reader) return true;
        if (remaining_ms(deadline) == 0) return false;
        drain(2);
    }
}

int PtySession::cell_byte(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(terminal_->screen, VTermPos{row - 1, column - 1}, &cell);
    return vterm_cell_cp437(cell);
}

std::string PtySession::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
        const int byte = cell_byte(row, c);
        out += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return out;
}

std::string PtySession::row_text(int row) const { return text(row, 1, columns_); }

DosColours PtySession::cell_colours(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(terminal_->screen, VTermPos{row - 1, column - 1}, &cell);
    return vterm_cell_colours(cell);
}

CellLook PtySession::cell_look(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(terminal_->screen, VTermPos{row - 1, column - 1}, &cell);
    return {cell.attrs.bold != 0, cell.attrs.underline != 0, cell.attrs.reverse != 0};
}

int PtySession::cursor_column() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &pos);
    return pos.col + 1;
}

int PtySession::cursor_row() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &pos);
    return pos.row + 1;
}

int PtySession::exit_status() const {
    return ended_ && WIFEXITED(wait_status_) ? WEXITSTATUS(wait_status_) : -1;
}

int PtySession::exit_signal() const {
    return ended_ && WIFSIGNALED(wait_status_) ? WTERMSIG(wait_status_) : 0;
}

termios PtySession::settings() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
}

long PtySession::cpu_ms() const {
    const std::string stat = read_proc(pid_, "stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atol(field.c_str());
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

std::string PtySession::screen_dump() const {
    std::string out;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const DosColours c = cell_colours(row, column);
            out += static_cast<char>(cell_byte(row, column));
            out += static_cast<char>(c.fg);
            out += static_cast<char>(c.bg + (c.blink ? 16 : 0));
        }
    }
    return out;
}

ScreenRun screen_run(const TextRun& run) {
    return {run.row, run.column, run.text, dos_colours(run.attribute)};
}

std::vector<ScreenRun> screen_runs(const std::vector<TextRun>& runs) {
    std::vector<ScreenRun> out;
    for (const TextRun& run : runs) out.push_back(screen_run(run));
    return out;
}

void PtySession::expect_runs(const std::vector<ScreenRun>& runs) const {
    for (const ScreenRun& run : runs) {
        SCOPED_TRACE(testing::Message() << "row " << run.row << ", from column " << run.column);
        EXPECT_EQ(text(run.row, run.column, static_cast<int>(run.text.size())), run.text);
        for (int i = 0; i < static_cast<int>(run.text.size()); ++i) {
            EXPECT_EQ(cell_colours(run.row, run.column + i), run.colours) << "column " << run.column + i;
        }
    }
}

bool PtySession::settings_restored() const {
    const termios now = settings();
    const termios& then = start_settings_;
    return now.c_iflag == then.c_iflag && now.c_oflag == then.c_oflag && now.c_cflag == then.c_cflag &&
           now.c_lflag == then.c_lflag && std::memcmp(now.c_cc, then.c_cc, sizeof now.c_cc) == 0;
}
