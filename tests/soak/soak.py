#!/usr/bin/env python3
"""Soak of the real reader: many runs of build/zoqdox in a pseudo-terminal
under storms of keys, SGR mouse reports, pastes (up to 1 MB), resizes (down
to 1x1 and back) and signals, in working directories where ASCII.DOX is in
the way (a directory, a symbolic link out of the directory, a FIFO, a full
file system), each run ended by keys or by TERM, HUP or INT.

Every run checks:
  - the reader ends as it should: status 0, 255 only where the export was
    refused, or the ending signal we sent; no other signal, no sanitizer
    report, no hang;
  - the terminal is restored after every exit and every stop: the settings
    (termios) as they were before, and the output leaves the alternate
    screen and every mode it set (mouse tracking, keypad, insert mode,
    bracketed paste, the cursor shown, automatic margins on);
  - no file outside the working directory is written, created or removed
    (strace -f -e trace=%file), and a symbolic link's target is untouched;
  - an export either writes the full ASCII.DOX or leaves nothing behind;
  - idle CPU goes back to 0 after each storm (from /proc/PID/stat);
  - the reader's own resident memory (RssAnon) stays flat from the first
    storm to the last.

Usage: soak.py [--seconds N | --minutes N] [--reader PATH] [--seed N]
The figures (runs, exits by kind, the largest RSS growth, the largest idle
CPU) are printed at the end; the status is 1 on any failure. Faults this
soak once found are named as such if they come back."""

import argparse
import ctypes
import errno
import fcntl
import os
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

TERMS = ["xterm-256color", "screen", "tmux-256color", "linux"]
DIRECTORY_KINDS = ["plain", "existing", "directory", "symlink", "dangling", "fifo", "fullfs"]
REFUSING_KINDS = {"directory", "symlink", "dangling", "fifo", "fullfs"}

# Keys of a storm, with weights: mostly navigation; F1 (the search) and
# Space (find again, whose end is a 1.5 s box) rare enough that a storm's
# typed-ahead keys drain in seconds.
KEYS = [(b"\x1b[A", 10), (b"\x1b[B", 10), (b"\x1b[5~", 8), (b"\x1b[6~", 8), (b"\x1b[H", 3), (b"\x1b[F", 3),
        (b"\x1bOA", 5), (b"\x1bOB", 5), (b"\x1b[1;5B", 2), (b"\x1b[2~", 1), (b"\x1b[3~", 1), (b"\x1b[C", 2),
        (b"\x1b[D", 2), (b"\r", 2), (b" ", 1), (b"a", 2), (b"Z", 1), (b"\x03", 1), (b"\x1a", 1),
        (b"\x1bOP", 0.3), (b"\x1b[Z", 1), (b"\x7f", 1), ("\u00e9".encode(), 1), (b"\t", 1)]
ESC = b"\x1b"
FATAL_SIGNALS = {signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL}


# ---- the pseudo-terminal and a stand-in shell ---------------------------------

def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def libc_call(name, *args):
    libc = ctypes.CDLL(None, use_errno=True)
    result = getattr(libc, name)(*args)
    if result != 0:
        raise OSError(ctypes.get_errno(), "%s: %s" % (name, os.strerror(ctypes.get_errno())))


def full_file_system(directory):
    """In a mount namespace of this process alone: a small tmpfs on
    directory, filled up. Raises OSError when that cannot be had."""
    libc_call("unshare", ctypes.c_int(0x00020000))  # CLONE_NEWNS
    subprocess.run(["mount", "--make-rprivate", "/"], check=True, capture_output=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", directory], check=True,
                   capture_output=True)
    fd = os.open(os.path.join(directory, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while True:
            os.write(fd, b"\0" * 512)
    except OSError as e:
        if e.errno != errno.ENOSPC:
            raise
    finally:
        os.close(fd)


def shell(slave, commands, events, argv, directory, term, kind):
    """The session leader, standing in for an interactive shell: it starts the
    reader as the foreground job, takes the terminal back when the job stops
    (as a shell does), gives it back with "fg", and reports each stop and the
    end together with whether the terminal settings are as it found them."""
    def report(line):
        os.write(events, (line + "\n").encode())

    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    signal.signal(signal.SIGTTIN, signal.SIG_IGN)
    signal.signal(signal.SIGTSTP, signal.SIG_IGN)
    signal.signal(signal.SIGHUP, signal.SIG_IGN)  # the hang-up is the reader's to take
    if kind == "fullfs":
        try:
            full_file_system(directory)
        except (OSError, subprocess.CalledProcessError) as e:
            report("nofullfs %s" % e)
            os._exit(0)
    found = termios.tcgetattr(slave)

    def settings():
        try:
            return "same" if termios.tcgetattr(slave) == found else "changed"
        except termios.error:
            return "gone"  # the terminal was hung up

    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(slave, os.getpid())
        for s in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGHUP):
            signal.signal(s, signal.SIG_DFL)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.chdir(directory)
        # No print service: F2 in a storm must never reach a real printer.
        env = {"TERM": term, "PATH": "/usr/bin:/bin", "CUPS_SERVER": "/nonexistent/cups.sock"}
        try:
            os.execvpe(argv[0], argv, env)
        except OSError as e:
            os.write(2, ("soak: cannot run %s: %s\n" % (argv[0], e)).encode())
            os._exit(127)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass
    try:
        os.tcsetpgrp(slave, pid)
    except OSError:
        pass
    report("pid %d" % pid)
    os.set_blocking(commands, False)
    pending = b""
    while True:
        try:
            done, status = os.waitpid(pid, os.WNOHANG | os.WUNTRACED | os.WCONTINUED)
        except ChildProcessError:
            break
        if done == pid:
            if os.WIFSTOPPED(status):
                os.tcsetpgrp(slave, os.getpgrp())
                report("stopped %d %s" % (os.WSTOPSIG(status), settings()))
            elif os.WIFCONTINUED(status):
                report("continued")
            elif os.WIFEXITED(status) or os.WIFSIGNALED(status):
                # What the directory holds, seen from this mount namespace.
                listing = []
                for name in sorted(os.listdir(directory)):
                    info = os.lstat(os.path.join(directory, name))
                    listing.append("%s/%o/%d" % (name, info.st_mode >> 12, info.st_size))
                report("files " + " ".join(listing))
                if os.WIFEXITED(status):
                    report("exited %d %s" % (os.WEXITSTATUS(status), settings()))
                else:
                    report("signaled %d %s" % (os.WTERMSIG(status), settings()))
                break
        try:
            pending += os.read(commands, 256)
        except BlockingIOError:
            pass
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            word, _, number = line.decode().partition(" ")
            try:
                if word == "fg":
                    os.tcsetpgrp(slave, pid)
                    os.killpg(pid, signal.SIGCONT)
                elif word == "kill":  # as the shell's kill: the signal, then CONT
                    os.killpg(pid, int(number))
                    os.killpg(pid, signal.SIGCONT)
                elif word == "signal":
                    os.killpg(pid, int(number))
            except ProcessLookupError:
                pass
        time.sleep(0.003)
    os._exit(0)


class Reader:
    """One run of the reader in a fresh pseudo-terminal."""

    def __init__(self, argv, directory, term, kind, rows=25, columns=80):
        self.master, slave = os.openpty()
        set_size(self.master, rows, columns)
        command_read, self.commands = os.pipe()
        self.events, event_write = os.pipe()
        self.shell = os.fork()
        if self.shell == 0:
            try:
                os.close(self.master)
                os.close(self.commands)
                os.close(self.events)
                shell(slave, command_read, event_write, argv, directory, term, kind)
            finally:
                os._exit(1)
        os.close(slave)
        os.close(command_read)
        os.close(event_write)
        os.set_blocking(self.master, False)
        os.set_blocking(self.events, False)
        self.output = bytearray()
        self.stops = []        # (signal, settings) per stop
        self.end = None        # ("exited", status, settings) or ("signaled", signal, settings)
        self.nofullfs = None
        self.files = {}        # name: (type bits, size) after the end
        self.pid = None
        self.stopped = False
        self.master_open = True
        self._event_text = b""
        deadline = time.time() + 10
        while self.pid is None and self.nofullfs is None and time.time() < deadline:
            self.pump(0.05)

    # -- reading what comes back
    def pump(self, timeout):
        fds = [self.events] + ([self.master] if self.master_open else [])
        ready, _, _ = select.select(fds, [], [], timeout)
        if self.master_open and self.master in ready:
            self._drain()
        if self.events in ready:
            try:
                chunk = os.read(self.events, 4096)
            except BlockingIOError:
                chunk = b""
            self._event_text += chunk
            while b"\n" in self._event_text:
                line, self._event_text = self._event_text.split(b"\n", 1)
                self._event(line.decode())

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except BlockingIOError:
                return
            except OSError:  # EIO: every slave closed
                return
            if not chunk:
                return
            self.output += chunk

    def _event(self, line):
        words = line.split()
        if words[0] == "pid":
            self.pid = int(words[1])
        elif words[0] == "nofullfs":
            self.nofullfs = line[len("nofullfs "):]
        elif words[0] == "files":
            for entry in words[1:]:
                name, mode, size = entry.rsplit("/", 2)
                self.files[name] = (int(mode, 8), int(size))
        elif words[0] == "stopped":
            if self.master_open:
                self._drain()  # what it wrote before it stopped
            self.stopped = True
            self.stops.append((int(words[1]), words[2], len(self.output)))
        elif words[0] == "continued":
            self.stopped = False
        elif words[0] in ("exited", "signaled"):
            self.end = (words[0], int(words[1]), words[2])

    def running(self):
        return self.end is None

    def wait(self, seconds, until):
        deadline = time.time() + seconds
        while not until() and time.time() < deadline:
            self.pump(0.01)
        return until()

    # -- what goes in
    def send(self, data, seconds=20):
        """Writes data as the terminal's keyboard would, while the reader
        takes it; gives up (returns False) when it stops taking it."""
        view = memoryview(data)
        deadline = time.time() + seconds
        while view and self.running() and not self.stopped and time.time() < deadline:
            try:
                n = os.write(self.master, view)
                view = view[n:]
            except BlockingIOError:
                self.pump(0.005)
                continue
            except OSError:
                return False
            self.pump(0)
        return not view

    def command(self, text):
        try:
            os.write(self.commands, (text + "\n").encode())
        except OSError:
            pass

    def resize(self, rows, columns):
        set_size(self.master, rows, columns)  # the kernel sends WINCH to the foreground job

    def hang_up(self):
        self._drain()
        os.close(self.master)
        self.master_open = False

    # -- what the process costs
    def cpu_ticks(self):
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # utime, stime
        except (OSError, IndexError):
            return None

    def rss_kb(self):
        """The reader's own resident memory (RssAnon): the print service's
        library, loaded at the first F2 a storm may type, brings megabytes
        of file pages that are no growth of the reader's."""
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def waiting_for_input(self):
        """True when the reader is blocked in poll with no time limit (not in
        a message box's pause, nor in the short wait after an Esc); None when
        that cannot be seen."""
        try:
            with open("/proc/%d/syscall" % self.pid) as f:
                fields = f.read().split()
        except OSError:
            return None
        if not fields or not fields[0].isdigit():
            return None
        number = int(fields[0])
        if number == 7:  # poll(fds, n, timeout)
            return int(fields[3], 16) == 0xFFFFFFFFFFFFFFFF or int(fields[3], 16) == 0xFFFFFFFF
        if number == 271:  # ppoll(fds, n, timeout pointer, ...)
            return int(fields[3], 16) == 0
        return False

    def settle(self, seconds=10):
        """Waits until the reader waits for input: blocked in poll with no
        time limit, having used no CPU and written nothing for a while."""
        deadline = time.time() + seconds
        limit = time.time() + 180  # message boxes of typed-ahead keys, one after another
        last = (self.cpu_ticks(), len(self.output))
        quiet_since = time.time()
        while time.time() < min(deadline, limit) and self.running():
            self.pump(0.05)
            now = (self.cpu_ticks(), len(self.output))
            if now != last:
                last = now
                quiet_since = time.time()
            elif time.time() - quiet_since >= 0.3 and self.waiting_for_input() is not False:
                return True
            if "nanosleep" in process_state(self.pid):
                deadline = time.time() + seconds  # a box's pause is progress, not a hang
        return False

    def close(self):
        for fd in (self.commands, self.events) + ((self.master,) if self.master_open else ()):
            try:
                os.close(fd)
            except OSError:
                pass
        try:
            os.waitpid(self.shell, 0)
        except ChildProcessError:
            pass


# ---- checks ---------------------------------------------------------------------

MODE = re.compile(rb"\x1b\[(\?)?([0-9;]*)([hl])")
KEYPAD = re.compile(rb"\x1b([=>])")
# Modes whose state when a program leaves is on; every other mode it touches
# must be off. 34 is screen's and tmux's normal (not very visible) cursor.
MODES_ON_AT_REST = {b"?25", b"?7", b"34"}


def modes_left_on(output):
    """The modes the output leaves other than at rest, as "?1003" and the like."""
    state = {}
    for m in MODE.finditer(output):
        prefix = b"?" if m.group(1) else b""
        for number in m.group(2).split(b";"):
            if number:
                state[prefix + number] = m.group(3) == b"h"
    wrong = [name.decode() + ("h" if on else "l") for name, on in state.items()
             if on != (name in MODES_ON_AT_REST)]
    keypad = KEYPAD.findall(output)
    if keypad and keypad[-1] == b"=":
        wrong.append("keypad transmit")
    return sorted(wrong)


def sanitizer_report(output):
    """The first line of a sanitizer's report in the output (a sanitizer
    build of the reader writes it to the terminal), without its colours."""
    plain = re.sub(rb"\x1b\[[0-9;]*m", b"", output)
    m = re.search(rb"((?:/[\w.-]+)+:\d+:\d+: runtime error: [^\r\n]*|ERROR: AddressSanitizer[^\r\n]*)", plain)
    return m.group(1).decode(errors="replace") if m else None


WRITE_CALLS = {"open", "openat", "openat2", "creat", "unlink", "unlinkat", "rename", "renameat",
               "renameat2", "mkdir", "mkdirat", "rmdir", "link", "linkat", "symlink", "symlinkat",
               "chmod", "fchmodat", "chown", "fchownat", "lchown", "truncate", "mknod", "mknodat",
               "utimensat", "setxattr", "lsetxattr", "removexattr", "lremovexattr"}
ALLOWED_OUTSIDE = re.compile(r"^/dev/(pts/\d+|tty|null|ptmx)$")


def writes_outside(log_path, directory):
    """The file calls of the trace that write, create or remove something
    outside directory."""
    bad = []
    try:
        with open(log_path, errors="replace") as f:
            lines = f.readlines()
    except OSError:
        return ["no trace was written"]
    for line in lines:
        m = re.match(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)", line)
        if not m or m.group(1) not in WRITE_CALLS:
            continue
        call, args = m.group(1), m.group(2)
        if call.startswith("open") and not re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", args):
            continue
        # Paths as strace -y shows them: "path", after a dirfd<its path> for
        # the *at calls. A link's source and a symbolic link's text are not
        # written: only the last path counts for those.
        paths = [(m.group(1) or directory, m.group(2)) for m in
                 re.finditer(r'(?:\w+<([^>]*)>,\s*)?"((?:[^"\\]|\\.)*)"', args)]
        if call in ("link", "linkat", "symlink", "symlinkat"):
            paths = paths[-1:]
        for base, path in paths:
            full = os.path.normpath(path if path.startswith("/") else os.path.join(base, path))
            if full == directory or full.startswith(directory + "/") or ALLOWED_OUTSIDE.match(full):
                continue
            bad.append(line.strip())
    return bad


# ---- a run ------------------------------------------------------------------------

class Figures:
    def __init__(self):
        self.runs = 0
        self.exits = {}
        self.failures = []
        self.skipped = {}
        self.max_rss_growth_kb = 0
        self.max_idle_cpu_ms = 0
        self.storms = 0
        self.bytes_sent = 0
        self.traced = 0
        self.directories = {}
        self.reference_export = None

    def exit_kind(self, kind):
        self.exits[kind] = self.exits.get(kind, 0) + 1

    def fail(self, run, what):
        self.failures.append("run %d: %s" % (run, what))


def prepare_directory(base, kind, number):
    directory = os.path.join(base, "run%d" % number)
    os.makedirs(directory)
    outside = os.path.join(base, "outside%d" % number)
    os.makedirs(outside)
    target = os.path.join(outside, "target")
    with open(target, "wb") as f:
        f.write(b"not to be touched\n")
    path = os.path.join(directory, "ASCII.DOX")
    if kind == "existing":
        with open(path, "wb") as f:
            f.write(b"an older export\r\n" * 100)
    elif kind == "directory":
        os.mkdir(path)
    elif kind == "symlink":
        os.symlink(target, path)
    elif kind == "dangling":
        os.symlink(os.path.join(outside, "created"), path)
    elif kind == "fifo":
        os.mkfifo(path)
    return directory, outside


def export_attempt(reader):
    """From the menu: Down, Enter (the export), then a key for its box."""
    reader.send(b"\x1b[B")
    reader.settle(3)
    reader.send(b"\r")
    reader.settle(5)
    if reader.running():
        reader.send(b" ")
        reader.settle(3)
        reader.send(b"\x1b[B")  # the highlight back on the viewer
        reader.settle(3)


def storm(reader, rng, kind, fig):
    """One storm of one kind; returns a note for the log."""
    data = bytearray()
    if kind == "keys":
        keys, weights = zip(*KEYS)
        for key in rng.choices(keys, weights, k=rng.randrange(200, 1500)):
            data += key
        if rng.random() < 0.5:
            data = b"\r" + data  # into the viewer first
    elif kind == "bytes":
        data = bytearray(rng.randrange(256) for _ in range(rng.randrange(100, 4000)))
    elif kind == "mouse":
        for _ in range(rng.randrange(500, 5000)):
            button = rng.choice([35, 35, 35, 0, 2, 64, 65, 32])
            x, y = rng.randrange(1, 300), rng.choice([1, rng.randrange(1, 100), 99999])
            data += b"\x1b[<%d;%d;%d%s" % (button, x, y, rng.choice([b"M", b"m"]))
    elif kind == "flood":
        # At the menu, where nothing reads the motion counter: reports that
        # add up past a 32-bit count.
        data = b"\x1b[<35;1;99999M\x1b[<0;1;1m" * 22000
    elif kind == "paste":
        size = rng.choice([1000, 50000, 200000, 1 << 20])
        words = [b"paste", b"text", b"\r", b"\n", b"line", b"Zoq", b"12345", b" "]
        while len(data) < size:
            data += rng.choice(words)
        if b"\x1b[?2004h" in reader.output:
            data = b"\x1b[200~" + data + b"\x1b[201~"
    if data:
        fig.bytes_sent += len(data)
        reader.send(bytes(data), seconds=60)
        return "%s %d bytes" % (kind, len(data))
    if kind == "resize":
        for _ in range(rng.randrange(5, 40)):
            reader.resize(rng.choice([1, 2, 10, 24, 25, 26, 50]), rng.choice([1, 2, 40, 79, 80, 81, 200]))
            reader.pump(rng.choice([0, 0.001, 0.02]))
        reader.resize(25, 80)
        return "resizes"
    if kind == "winch":
        for _ in range(rng.randrange(5, 50)):
            reader.command("signal %d" % signal.SIGWINCH)
            reader.pump(0.002)
        return "WINCH"
    if kind == "stop":
        reader.command("signal %d" % signal.SIGTSTP)
        if reader.wait(5, lambda: reader.stopped or not reader.running()):
            reader.pump(0.05)
            reader.command("fg")
            reader.wait(5, lambda: not reader.stopped)
        return "TSTP, CONT"
    return kind


STORMS = ["keys", "keys", "bytes", "mouse", "paste", "resize", "winch", "stop"]
ENDINGS = ["keys", "TERM", "HUP", "INT", "hangup", "background-kill"]


def one_run(number, args, base, fig, rng, deadline):
    kind = DIRECTORY_KINDS[number % len(DIRECTORY_KINDS)]
    term = TERMS[(number // len(DIRECTORY_KINDS)) % len(TERMS)]
    directory, outside = prepare_directory(base, kind, number)
    directory = os.path.realpath(directory)
    trace = os.path.join(base, "trace%d" % number)
    argv = [args.reader]
    if args.strace:
        # The tracer in a session of its own, so that no signal for the
        # reader's job reaches it; only file calls stop the reader.
        argv = ["strace", "-f", "-DDD", "--seccomp-bpf", "-y", "-qq", "-e", "trace=%file", "-o", trace,
                args.reader]
    reader = Reader(argv, directory, term, kind)
    try:
        if reader.nofullfs is not None:
            fig.skipped["fullfs"] = reader.nofullfs
            return
        if reader.pid is None:
            fig.fail(number, "the reader did not start")
            return
        fig.runs += 1
        fig.directories[kind] = fig.directories.get(kind, 0) + 1
        label = "%s in a %s directory" % (term, kind)
        reader.settle(5)
        # An export at the start in half the runs (where the directory refuses
        # it, that ends the run); the key storms may export as well.
        export_first = rng.random() < 0.5
        if export_first:
            export_attempt(reader)
        rss_first = None
        rounds = rng.randrange(2, 6 if args.short else 12)
        for round_number in range(rounds):
            if not reader.running() or time.time() > deadline:
                break
            flood = round_number == 0 and kind in ("plain", "existing") and (number // 7) % 3 == 1
            storm_kind = "flood" if flood else rng.choice(STORMS)
            storm(reader, rng, storm_kind, fig)
            fig.storms += 1
            if not reader.running():
                break
            if not reader.settle(15):
                if reader.running() and not reader.stopped:
                    fig.fail(number, "%s: busy for 15 s without waiting for input after a %s storm"
                             % (label, storm_kind))
                    break
            if reader.stopped or not reader.running():
                continue
            before = reader.cpu_ticks()
            reader.wait(1.0, lambda: not reader.running())
            after = reader.cpu_ticks()
            if before is not None and after is not None and reader.running():
                idle_ms = (after - before) * 1000 // os.sysconf("SC_CLK_TCK")
                fig.max_idle_cpu_ms = max(fig.max_idle_cpu_ms, idle_ms)
                if idle_ms > 20:
                    fig.fail(number, "%s: %d ms of CPU in 1 s idle after a %s storm" % (label, idle_ms, storm_kind))
            rss = reader.rss_kb()
            if rss is not None:
                if rss_first is None:
                    rss_first = rss
                else:
                    fig.max_rss_growth_kb = max(fig.max_rss_growth_kb, rss - rss_first)
        ending = end_run(reader, rng, number, label, fig)
        check_run(reader, number, label, kind, ending, directory, outside, fig)
        if args.strace:
            fig.traced += 1
            for line in writes_outside(trace, directory)[:3]:
                fig.fail(number, "%s: a write outside the working directory: %s" % (label, line))
    finally:
        if reader.running() and reader.pid:
            try:
                os.kill(reader.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            reader.wait(5, lambda: not reader.running())
        reader.close()
        shutil.rmtree(os.path.join(base, "run%d" % number), ignore_errors=True)
        shutil.rmtree(outside, ignore_errors=True)


def wait_end(reader):
    """Waits for the end while the reader makes progress: it writes, or it
    sits in a message box's pause. False after 20 s of neither."""
    last, since = len(reader.output), time.time()
    deadline = time.time() + 180
    while reader.running() and time.time() < deadline:
        reader.pump(0.05)
        if len(reader.output) != last or "nanosleep" in process_state(reader.pid):
            last, since = len(reader.output), time.time()
        elif time.time() - since > 20:
            return False
    return not reader.running()


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open("/proc/%d/wchan" % pid) as f:
            return "state %s in %s" % (state, f.read().strip() or "-")
    except OSError:
        return "gone"


def end_run(reader, rng, number, label, fig):
    if not reader.running():
        return "during a storm"
    if reader.stopped:
        reader.command("fg")
        reader.wait(5, lambda: not reader.stopped)
    ending = rng.choice(ENDINGS)
    if ending == "keys":
        # Esc one at a time: viewer, menu, closing screen; the closing screen
        # ends on any key. A dialog or a box may take one or two more.
        for _ in range(10):
            if not reader.running():
                break
            reader.send(ESC)
            reader.settle(4)
    elif ending in ("TERM", "HUP", "INT"):
        reader.command("signal %d" % getattr(signal, "SIG" + ending))
    elif ending == "hangup":
        reader.hang_up()
    elif ending == "background-kill":
        # zoqdox stopped by TSTP, the shell takes the terminal, then kill %1.
        reader.command("signal %d" % signal.SIGTSTP)
        if reader.wait(5, lambda: reader.stopped or not reader.running()) and reader.running():
            reader.command("kill %d" % signal.SIGTERM)
            if not reader.wait(5, lambda: not reader.running()):
                fig.fail(number, "%s: stopped in the background, TERM and CONT left it stopped "
                                 "(a fault seen before: stopped for good)" % label)
                fig.exit_kind("fault seen before: stopped for good")
                os.kill(reader.pid, signal.SIGKILL)
                reader.wait(5, lambda: not reader.running())
                return "killed"
    if not wait_end(reader):
        fig.fail(number, "%s: still running, idle, 20 s after the %s ending (%s); its last output: %r" %
                 (label, ending, process_state(reader.pid), bytes(reader.output[-200:])))
        return "hang"
    return ending


def check_run(reader, number, label, kind, ending, directory, outside, fig):
    if reader.end is None:
        return
    how, value, settings = reader.end
    sent = {"TERM": signal.SIGTERM, "HUP": signal.SIGHUP, "INT": signal.SIGINT, "hangup": signal.SIGHUP,
            "background-kill": signal.SIGTERM}.get(ending)
    report = sanitizer_report(reader.output)
    if report:
        overflow = "mouse_driver" in report and "overflow" in report
        known = " (a fault seen before: the mouse counters overflowed)" if overflow else ""
        fig.fail(number, "%s: sanitizer report%s: %s" % (label, known, report))
    if ending == "killed":
        return
    if how == "signaled":
        if value == sent:
            fig.exit_kind("signal %s, as sent" % signal.Signals(value).name)
        else:
            fig.exit_kind("signal %s, unexpected" % signal.Signals(value).name)
            fig.fail(number, "%s: died of %s after the %s ending" % (label, signal.Signals(value).name, ending))
    else:
        if value == 0:
            fig.exit_kind("status 0")
        elif value == 255 and kind in REFUSING_KINDS:
            fig.exit_kind("status 255, export refused")
        else:
            fig.exit_kind("status %d, unexpected" % value)
            fig.fail(number, "%s: exit status %d after the %s ending" % (label, value, ending))
    if settings != "same" and not (settings == "gone" and ending == "hangup"):
        fig.fail(number, "%s: terminal settings not restored after the exit (%s, %s)" % (label, ending, settings))
    for sig, stop_settings, at in reader.stops:
        if stop_settings != "same":
            fig.fail(number, "%s: terminal settings not restored while stopped" % label)
        left = modes_left_on(bytes(reader.output[:at]))
        if left:
            fig.fail(number, "%s: modes left on while stopped: %s" % (label, " ".join(left)))
    if reader.master_open or ending != "hangup":
        left = modes_left_on(bytes(reader.output))
        if left:
            fig.fail(number, "%s: modes left on after the exit: %s" % (label, " ".join(left)))
    check_files(reader, number, label, kind, directory, outside, fig)


def check_files(reader, number, label, kind, directory, outside, fig):
    with open(os.path.join(outside, "target"), "rb") as f:
        if f.read() != b"not to be touched\n":
            fig.fail(number, "%s: the symbolic link's target was written" % label)
    if os.listdir(outside) != ["target"]:
        fig.fail(number, "%s: a file appeared outside the working directory: %s" % (label, os.listdir(outside)))
    # The reader's view of its directory (a full file system is a mount of
    # the run's own), as the shell saw it after the end.
    types = {0o10: "file", 0o4: "dir", 0o12: "link", 0o1: "fifo"}
    mode, size = reader.files.get("ASCII.DOX", (None, 0))
    have = types.get(mode, "other") if mode is not None else None
    expected = {"directory": "dir", "symlink": "link", "dangling": "link", "fifo": "fifo"}.get(kind)
    if expected and have != expected:
        fig.fail(number, "%s: ASCII.DOX in the way became %s" % (label, have))
    if kind == "fullfs" and have is not None:
        fig.fail(number, "%s: an ASCII.DOX of %d bytes on the full file system" % (label, size))
    if have == "file" and kind in ("plain", "existing"):
        with open(os.path.join(directory, "ASCII.DOX"), "rb") as f:
            data = f.read()
        if kind == "existing" and data == b"an older export\r\n" * 100:
            pass  # no export reached the file in this run
        elif fig.reference_export is None:
            fig.reference_export = data
        elif data != fig.reference_export:
            fig.fail(number, "%s: an ASCII.DOX of %d bytes, not the full export" % (label, len(data)))
    leftovers = sorted(set(reader.files) - {"ASCII.DOX", "filler"})
    if leftovers:
        fig.fail(number, "%s: files left in the working directory: %s" % (label, leftovers))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    length = parser.add_mutually_exclusive_group()
    length.add_argument("--seconds", type=float, help="run this long (the short run: 40)")
    length.add_argument("--minutes", type=float, help="run this long")
    parser.add_argument("--reader", default=os.path.join(ROOT, "build", "zoqdox"))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--no-strace", dest="strace", action="store_false")
    args = parser.parse_args()
    seconds = args.seconds if args.seconds is not None else (args.minutes or 40 / 60) * 60
    args.short = seconds < 120
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    args.reader = os.path.abspath(args.reader)
    if not os.access(args.reader, os.X_OK):
        print("soak: no reader at %s (build it first)" % args.reader, file=sys.stderr)
        return 1
    if args.strace and shutil.which("strace") is None:
        print("soak: strace is missing: writes outside the working directory are not traced")
        args.strace = False
    print("soak: %s for %.0f s, seed %d" % (args.reader, seconds, seed))
    fig = Figures()
    base = tempfile.mkdtemp(prefix="zoqdox-soak-")
    started = time.time()
    deadline = started + seconds
    number = 0
    try:
        while time.time() < deadline:
            one_run(number, args, base, fig, rng, deadline)
            number += 1
    finally:
        shutil.rmtree(base, ignore_errors=True)

    print("runs: %d (%d traced), storms: %d, bytes sent: %d, in %.0f s" %
          (fig.runs, fig.traced, fig.storms, fig.bytes_sent, time.time() - started))
    print("runs by working directory: " +
          ", ".join("%s %d" % (k, fig.directories[k]) for k in DIRECTORY_KINDS if k in fig.directories))
    print("exits by kind:")
    for kind, count in sorted(fig.exits.items()):
        print("  %-32s %d" % (kind, count))
    print("max RSS growth from the first storm to the last: %d kB" % fig.max_rss_growth_kb)
    print("max idle CPU in 1 s after a storm: %d ms" % fig.max_idle_cpu_ms)
    for what, why in fig.skipped.items():
        print("skipped %s: %s" % (what, why))
    if fig.max_rss_growth_kb > 4096:
        fig.failures.append("resident memory grew by %d kB over a run" % fig.max_rss_growth_kb)
    for failure in fig.failures:
        print("FAIL " + failure)
    print("soak: %s" % ("%d failure(s)" % len(fig.failures) if fig.failures else "no failures"))
    return 1 if fig.failures else 0


if __name__ == "__main__":
    sys.exit(main())
