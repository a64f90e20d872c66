#!/usr/bin/env python3
"""Time and peak memory of zoqdox-image and zoqdox-pack on inputs of 1x, 4x
and 16x a base size, for the inputs that once took quadratic time: ANSI
erases over a tall canvas, a line of tabs, one long line, a manual of many
short lines. Each run is a process of its own, so that its peak resident
memory is its own. Fails when a 16x input takes more than 16x the time (over
a floor for start-up) or the memory grows more than in proportion. Each
run is spawned by zoqdox-peak (bench/tools/peak.cpp, built with
ZOQDOX_BENCH=ON), whose fork is small: a fork of this Python process would
count its pages as the tool's until the exec.

Each tool writes its output (an image, a mended manual, a packed screen)
beside the input; the status column says whether it was made (0) or refused
for a fault (1), as the tabs and long lines are without --fix.

Usage: bench/tools/scale.py [BUILD_DIR [CASE_WORD]]
(default build, all cases)
"""
import os
import subprocess
import sys
import tempfile


def ansi_erases(scale):
    # Down to row 50 000, one character there, erases to the start, a mark.
    return (b"\x1b[50000B." + b"\x1b[1J" * (12000 * scale) +
            b"\x1b[44mX")


def tabs(scale):
    return b"x" + b"\t" * (40000 * scale) + b"\n"


def long_line(scale):
    return b"word " * (12000 * scale) + b"\n"


def short_lines(scale):
    line = "A line of prose with \u201cquotes\u201d and a tab\there.\n"
    return line.encode() * (800 * scale)


CASES = [
    ("pack: ANSI erases", "zoqdox-pack", ["--crop", "0,49990"],
     ansi_erases, "in.ans"),
    ("image: tabs", "zoqdox-image", [], tabs, "in.txt"),
    ("image --fix: tabs", "zoqdox-image", ["--fix"], tabs, "in.txt"),
    ("image: one long line", "zoqdox-image", [], long_line, "in.txt"),
    ("image --fix: one long line", "zoqdox-image", ["--fix"], long_line,
     "in.txt"),
    ("image --fix: short lines", "zoqdox-image", ["--fix"], short_lines,
     "in.txt"),
]


def measure(peak_tool, command):
    out = subprocess.run([peak_tool] + command, capture_output=True,
                         text=True, check=True, stdin=subprocess.DEVNULL)
    elapsed, peak, status = out.stdout.split()
    return float(elapsed), int(peak), int(status)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    peak_tool = os.path.join(build, "bench", "zoqdox-peak")
    if not os.path.exists(peak_tool):
        print(f"no {peak_tool}: configure with -DZOQDOX_BENCH=ON",
              file=sys.stderr)
        return 2
    failed = []
    print(f"{'case':28} {'scale':>5} {'bytes':>9} {'seconds':>8} "
          f"{'peak KB':>9} status")
    with tempfile.TemporaryDirectory() as scratch:
        for name, tool, options, make, file_name in CASES:
            if len(sys.argv) > 2 and sys.argv[2] not in name:
                continue
            rows = []
            for scale in (1, 4, 16):
                path = os.path.join(scratch, file_name)
                data = make(scale)
                with open(path, "wb") as f:
                    f.write(data)
                command = [os.path.join(build, tool)] + options
                elapsed, peak, status = measure(
                    peak_tool, command + [path, path + ".out"])
                rows.append((elapsed, peak))
                print(f"{name:28} {scale:>4}x {len(data):>9} "
                      f"{elapsed:>8.3f} {peak:>9} {status}")
            # Linear: 16x the input within 16x the time (30 ms allowed for
            # start-up and noise) and within 16x the first run's memory.
            (t1, m1), _, (t16, m16) = rows
            if t16 > 16 * t1 + 0.03 or m16 > 16 * m1:
                failed.append(name)
    if failed:
        print("not linear: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
