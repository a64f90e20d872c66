#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/NAME/) from the
project's own data: its art and manuals, the markup and boxes the reader
shows, the keys and reports terminals send. Run it from the top of a tree
whose default build (build/) has made zoqdox-pack; its output is committed,
so run it again only to change the seeds.

The key decoder's long seeds (64 KiB and 1 MB) are not committed: they are
written at run time by scripts/fuzz.sh, through --long-seeds.

Usage: python3 fuzz/make_corpus.py [BUILD_DIR]
       python3 fuzz/make_corpus.py --long-seeds FOLDER"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def pack(source, as_bin=False):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out")
        args = [os.path.join(BUILD, "zoqdox-pack")] + (["--bin"] if as_bin else [])
        subprocess.run(args + [os.path.join(ROOT, source), out], check=True)
        with open(out, "rb") as f:
            return f.read()


def key_decoder():
    # Entry index, cut position (16-bit little-endian), the bytes.
    seeds = {
        "xterm_keys": (0, b"\x1bOP\x1b[11~\x1b[A\x1b[1;5B\x1b[5~\x1b[6~\x1b[H\x1bOF\x1b[Z"),
        "linux_keys": (1, b"\x1b[[A\x1b[[E\x1b[17~\x1b[1~\x1b[4~\x1b\t"),
        "sgr_mouse": (0, b"\x1b[<35;1;99999M\x1b[<0;1;1m\x1b[<64;10;5M\x1b[<65;10;6M"),
        "x10_mouse": (2, b"\x1b[M !!\x1b[M#!\""),
        "utf8_typed": (3, "a\u00e1\u0192\u00b0\u20ac\u263a\r".encode()),
        "escapes": (4, b"\x1b\x1b\x1b[A\x1bx\x1b[12;40R\x1b[?1;2c\x1b"),
        "paste": (0, b"\x1b[200~find this\r\nand \xc3\xa1\x1b[201~"),
        "controls": (5, bytes(range(0, 32)) + b"\x7f\x08"),
    }
    for name, (entry, data) in seeds.items():
        cut = len(data) // 2
        write("key_decoder", name, bytes([entry, cut & 0xFF, cut >> 8]) + data)


def key_decoder_long(folder):
    # Inputs past any sequence's bound: a run of Esc bytes as deep as the
    # one that overflowed a recursive decoder, sequences and strings of a
    # megabyte, a paste that never ends.
    mb = 1 << 20
    seeds = {
        "esc_run": (0, b"\x1b" * 65536),
        "esc_run_screen": (5, b"\x1b" * 65536 + b"\x1b[A"),
        "csi_digits": (0, b"\x1b[" + b"1" * mb + b"A"),
        "sgr_mouse_digits": (3, b"\x1b[<" + b"9" * mb + b";1;1M"),
        "ss3_digits": (1, b"\x1bO" + b"5" * mb + b"P"),
        "alt_csi_digits": (8, b"\x1b\x1b[" + b";" * mb + b"~"),
        "c1_csi_digits": (0, b"\x9b" + b"2" * mb + b"A"),
        "osc": (0, b"\x1b]52;c;" + b"QUJD" * (mb // 4) + b"\x07q"),
        "dcs_unended": (2, b"\x1bP" + b"1$r" * (mb // 3)),
        "paste_unended": (0, b"\x1b[200~" + b"text \xc3\xa1 " * (mb // 8)),
    }
    os.makedirs(folder, exist_ok=True)
    for name, (entry, data) in seeds.items():
        cut = (len(data) // 3) & 0xFFFF
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([entry, cut & 0xFF, cut >> 8]) + data)


def art():
    screens = ["data/menu.screen", "data/closing.screen", "examples/author/menu.screen"]
    for source in screens:
        stem = source.replace("/", "_").replace(".screen", "")
        write("unpack", stem, pack(source))
        write("pack", stem + "_source", b"\x00" + read(source))
    write("unpack", "runs_and_rows", b"\x1e\x18\x1a\x4f\xdb\x19\x10\x18\x1b\x0c\x11X\x1a\x00\x01\x18\x18")
    menu_bin = pack("data/menu.screen", as_bin=True)
    write("pack", "menu_bin", b"\x01" + menu_bin)
    # A SAUCE record as text-art editors append it: BinaryText, 160 bytes a row.
    sauce = (b"SAUCE00" + b"ZOQ-DoX menu".ljust(35) + b"ZOQ".ljust(20) + b"".ljust(20) + b"20261225" +
             (4000).to_bytes(4, "little") + bytes([5, 80]) + bytes(8) + bytes([0, 0]) + bytes(22))
    assert len(sauce) == 128
    write("pack", "menu_bin_sauce", b"\x01" + menu_bin + b"\x1a" + sauce)
    write("pack", "small_source", b"\x00palette\nR  light red on black\nx 1E\nglyphs\n" + b"AB\n" * 25 +
          b"colours\n" + b"Rx\n" * 25)


def image():
    write("image", "author_manual", read("examples/author/manual.txt"))
    lines = read("data/manual.txt").split(b"\n")
    write("image", "manual_start", b"\n".join(lines[:60]) + b"\n")
    write("image", "crlf_and_glyphs", "Line one\r\n\u2591\u2592\u2593 \u2502 \u00e1\r\n\r\nlast".encode())


def markup():
    texts = [
        (1, 1, 80, 0, 1, 1, 1, b"|14Thanks for choosing |12Z|15O|09Q|07/|11Quelbrand!"),
        (0, 0, 80, 0, 7, 1, 1, b" |00Quit |04ESC|00\xb3|00Search |04F1|00\xb3Print |04F2|00\xb3 Scroll"
                               b"|04 [Mouse \x18 \x19 PgUp-PgDn Home-End]|00 \xb3% Read     "),
        (0, 0, 80, 0, 7, 0, 2, b" |04[ SEARCH MODE ]|00           \xb3 Find Again |04Space bar|00 \xb3"),
        (0, 5, 40, 14, 1, 0, 3, b"|16blink|1"),
    ]
    for i, (x, y, width, fg, bg, col, row, text) in enumerate(texts):
        write("markup", "text%d" % i, bytes([x, y, width, fg, bg, col, row]) + text)


def message_box():
    write("message_box", "end_of_search", bytes([0, 12, 0, 7, 1]) + b"  End of Search!  ")
    write("message_box", "printer_not_ready", bytes([0, 12, 0, 7, 1]) + b"  Printer not ready!  ")
    write("message_box", "key_wait_corner", bytes([75, 25, 15, 4, 0]) + b" Wait for a key ")


def frame_writer():
    # Entry index, size index, then operations (see fuzz/frame_writer.cpp),
    # drawn from a fixed seed so the seeds stay the same run after run.
    rng = random.Random(7)
    for entry in range(9):
        ops = bytearray([entry, entry % 6])
        for _ in range(60):
            ops.append(rng.randrange(10))
            ops.extend(rng.randrange(256) for _ in range(rng.randrange(3, 12)))
        write("frame_writer", "ops%d" % entry, bytes(ops))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--long-seeds":
        key_decoder_long(sys.argv[2])
        sys.exit(0)
    shutil.rmtree(CORPUS, ignore_errors=True)
    key_decoder()
    art()
    image()
    markup()
    message_box()
    frame_writer()
