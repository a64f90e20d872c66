"""The Linux reader beside the Windows one: start to the first full screen
and Down to its bytes written, in an 80x25 pseudo-terminal
(TERM=xterm-256color). A step ends at its last byte before 100 ms of quiet.

Usage: linux_reader.py READER [RUNS]
"""
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import fcntl
import time

QUIET = 0.1


def read_until_quiet(fd, start, want=b""):
    seen = b""
    last = None
    while True:
        ready, _, _ = select.select([fd], [], [], QUIET)
        if not ready:
            if last is not None and want in seen:
                return (last - start) * 1000.0
            if time.monotonic() - start > 20:
                raise SystemExit("linux_reader: the screen never came")
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        if not data:
            raise SystemExit("linux_reader: the reader ended")
        seen += data
        last = time.monotonic()


def run(reader):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(reader, [reader], {"TERM": "xterm-256color", "LANG": "C.UTF-8"})
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = time.monotonic()
    first = read_until_quiet(fd, start, "Press ESC".encode())
    start = time.monotonic()
    os.write(fd, b"\x1b[B")
    down = read_until_quiet(fd, start)
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    return first, down


def main():
    reader = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    results = [run(reader) for _ in range(runs)]
    for name, values in (("the Linux reader, start to the menu on screen", [r[0] for r in results]),
                         ("the Linux reader, Down to its bytes written", [r[1] for r in results])):
        print("%-48s %8.1f ms  [%.1f-%.1f]" % (name, statistics.median(values), min(values), max(values)))


main()
