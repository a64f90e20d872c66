#!/usr/bin/env python3
"""Fails when a document says other than the code decides.

The documents a user or a maintainer reads restate what the code decides:
the limits (the search field, the image's format, the identity settings),
the built-in manual's own figures, the backends, the files of each folder
and the texts the screens show. Each claim is read from the document by the
words around it and compared with the value read from the code, so that a
change on either side that the other does not follow fails here. A claim
whose words are no longer found fails too: the check is to be mended with
the document, not left to pass on nothing.

Usage: check-docs.py [ROOT]  (ROOT: the source tree, by default this
script's tree). Prints one line per fault, naming the document and its
line; exit status 1 if any.
"""

import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
faults = []


def fault(where, message):
    faults.append(f"{where}: {message}")


def text(path):
    return (ROOT / path).read_text(encoding="utf-8")


def figure(s):
    """A figure as the documents write it: "32 767" or "32767"."""
    return int(s.replace(" ", ""))


def code_value(path, pattern):
    """The first group of pattern in the code file, as an int."""
    match = re.search(pattern, text(path))
    if not match:
        fault(path, f"no /{pattern}/ here: mend scripts/check-docs.py with the code")
        return None
    return int(match.group(1))


def claims(path, pattern):
    """(line, figure) for every place pattern matches in the document."""
    body = text(path)
    found = [(body.count("\n", 0, m.start()) + 1, figure(m.group(1))) for m in re.finditer(pattern, body)]
    if not found:
        fault(path, f"no /{pattern}/ here: the claim is gone; mend scripts/check-docs.py with the document")
    return found


def agree(what, value, source, places):
    """Every claim of places [(document, pattern)] says value."""
    if value is None:
        return
    for path, pattern in places:
        for line, said in claims(path, pattern):
            if said != value:
                fault(f"{path}:{line}", f"says {said} for {what}; {source} says {value}")


# ---- Limits -------------------------------------------------------------------

IMAGE = "document/image_format.h"
IDENTITY = "tools/identity/identity_blob.cpp"


def check_limits():
    agree("the search field's length", code_value("search/dialog.cpp", r"kTextLength = (\d+);"),
          "search/dialog.cpp", [
              ("man/zoqdox.1.in", r"a text of up to (\d+) characters"),
              ("data/manual.txt", r"The field under the prompt holds up to (\d+) characters"),
          ])
    image_size = code_value(IMAGE, r"kDocumentImageSize = (\d+);")
    agree("the image's default size", image_size, IMAGE, [
        ("README.md", r"`ZOQDOX_IMAGE_BYTES` \| `(\d+)`"),
        ("README.md", r"the document image \(([\d ]+) bytes\s+unless"),
        ("data/manual.txt", r"the image must fit in ([\d ]+) bytes"),
        ("data/manual.txt", r"more than the (\d+)-byte image holds"),
        ("data/manual.txt", r"The image is always exactly ([\d ]+)"),
        ("examples/author/README.md", r"larger than the image's ([\d ]+) bytes"),
        ("tools/image/main.cpp", r"\(default (\d+), from"),
    ])
    max_lines = code_value(IMAGE, r"kImageMaxLines = (\d+);")
    agree("the most lines an image holds", max_lines, IMAGE, [
        ("README.md", r"the format's own limit of ([\d ]+) lines"),
        ("data/manual.txt", r"At most ([\d ]+) lines"),
        ("data/manual.txt", r"more than (\d+) lines"),
        ("data/manual.txt", r"the number of lines, at most ([\d ]+)"),
        ("examples/author/README.md", r"up to the ([\d ]+) lines"),
    ])
    width = code_value(IMAGE, r"kImageMaxLineLength = (\d+);")
    agree("a manual line's most characters", width, IMAGE, [
        ("README.md", r"at most (\d+) characters a line"),
        ("examples/author/README.md", r"at most (\d+) characters a line"),
        ("data/manual.txt", r"A line has at most (\d+) characters"),
        ("data/manual.txt", r"a line longer than (\d+) characters"),
    ])
    entry = code_value(IMAGE, r"kImageEntrySize = (\d+);")
    header = code_value(IMAGE, r"kImageFirstLine = (\d+);")
    agree("a line's table entry", entry, IMAGE, [("README.md", r"(\d+) bytes a line for its table")])
    agree("a line's cost beyond its characters", None if entry is None else entry + 1, IMAGE,
          [("data/manual.txt", r"takes its length plus (\d+) bytes")])
    agree("the image's header", header, IMAGE, [("data/manual.txt", r"plus \d+ bytes, and the header (\d+)")])
    if None not in (max_lines, width, entry, header, image_size):
        agree("the image that holds the most lines at their longest", header + max_lines * (width + 1 + entry),
              IMAGE, [("README.md", r"\(([\d ]+) bytes holds that many lines")])
        agree(f"the lines of {width} characters the default image holds",
              (image_size - header) // (width + 1 + entry), IMAGE,
              [("data/manual.txt", r"room\s+for ([\d ]+) lines of \d+ characters")])

    agree("the program name's length", code_value("cmake/identity.cmake", r"if\(length GREATER (\d+)\)"),
          "cmake/identity.cmake", [("README.md", r"at most (\d+) characters \(the `--help` usage line\)")])
    title = re.search(r'kTitleColumns = (\d+) - static_cast<int>\(sizeof "([^"]*)" - 1\)', text(IDENTITY))
    if title:
        agree("the title's length", int(title.group(1)) - len(title.group(2)), IDENTITY,
              [("README.md", r"`ZOQDOX_TITLE` .*? at most (\d+) characters, so that")])
    else:
        fault(IDENTITY, "no kTitleColumns here: mend scripts/check-docs.py with the code")
    agree("the export name's length", code_value(IDENTITY, r"kExportNameColumns = (\d+);"), IDENTITY, [
        ("README.md", r"a plain file name of at most (\d+) characters"),
        ("examples/author/README.md", r"`ZOQDOX_EXPORT_NAME` .*? at most (\d+) characters"),
    ])
    agree("the farewell's columns", code_value(IDENTITY, r"kFarewellColumns = (\d+);"), IDENTITY,
          [("README.md", r"`ZOQDOX_FAREWELL` .*? at most (\d+) columns shown")])


# ---- The built-in manual's figures of itself -----------------------------------


def check_manual_image():
    """The manual describes its own image; the figures are those of its lines
    (one code page 437 byte a character, as the image tool writes them)."""
    path = "data/manual.txt"
    body = text(path)
    lines = body.split("\n")
    if body.endswith("\n"):
        lines.pop()
    header = code_value(IMAGE, r"kImageFirstLine = (\d+);")
    entry = code_value(IMAGE, r"kImageEntrySize = (\d+);")
    if None in (header, entry):
        return
    table = header + sum(len(line) + 1 for line in lines)
    pattern = (r"The image of this manual: (\d+) lines, T = ([\d ]+) \(([0-9A-F]+)h\), and the\s+"
               r"header, the lines and the table take ([\d ]+) bytes")
    match = re.search(pattern, body)
    if not match:
        fault(path, f"no /{pattern}/ here: the claim is gone; mend scripts/check-docs.py with the document")
        return
    where = f"{path}:{body.count(chr(10), 0, match.start()) + 1}"
    said = (int(match.group(1)), figure(match.group(2)), int(match.group(3), 16), figure(match.group(4)))
    real = (len(lines), table, table, table + entry * len(lines))
    for name, s, r in zip(("lines", "T", "T in hex", "bytes"), said, real):
        if s != r:
            fault(where, f"says {s} for its own {name}; its lines make {r}")


# ---- Backends ----------------------------------------------------------------


def check_backends():
    """The backends platform.h names are the folders of platform/."""
    folders = {p.name for p in (ROOT / "platform").iterdir() if p.is_dir()}
    comment = text("platform/platform.h").split("#pragma once")[0]
    named = set(re.findall(r"platform/([a-z]+)\b", comment))
    for name in sorted(folders - named):
        fault("platform/platform.h", f"does not name the backend platform/{name}")
    for name in sorted(named - folders):
        fault("platform/platform.h", f"names platform/{name}, which is not a backend")


# ---- The terminals given the bright colour codes --------------------------

# A name of terminfo's that the documents give by the terminal it stands
# for: GNOME Terminal's entries are VTE's.
FAMILY_OF = {"gnome": "vte", "gnu screen": "screen"}


def check_bright_families():
    """The terminals the README and the man page say are given the bright
    codes on 8 colours are the families the terminal backend knows."""
    source = "platform/terminal/colours.cpp"
    match = re.search(r"kFamilies\[\] = \{([^}]*)\}", text(source))
    if not match:
        fault(source, "no kFamilies here: mend scripts/check-docs.py with the code")
        return
    known = {FAMILY_OF.get(f, f) for f in re.findall(r'"([^"]+)"', match.group(1))}
    for path in ("README.md", "man/zoqdox.1.in"):
        body = text(path)
        said = re.search(r"known to take them[ ,(]+(.*?),? whatever", body, re.S)
        if not said:
            fault(path, "no list of the terminals given the bright codes: the claim is gone; mend "
                  "scripts/check-docs.py with the document")
            continue
        names = {FAMILY_OF.get(n, n) for n in (" ".join(n.split()).lower()
                                               for n in re.split(r",|\band\b", said.group(1))) if n}
        where = f"{path}:{body.count(chr(10), 0, said.start()) + 1}"
        for name in sorted(names - known):
            fault(where, f"says {name} is given the bright codes; {source} does not know it")
        for name in sorted(known - names):
            fault(where, f"does not say {name} is given the bright codes, which {source} gives it")


# ---- The headless test binary -------------------------------------------------


def check_headless_binary():
    """tests/README.md says which folders the headless binary leaves out."""
    match = re.search(r'EXCLUDE REGEX "/tests/\(([a-z|]+)\)/"', text("tests/CMakeLists.txt"))
    if not match:
        fault("tests/CMakeLists.txt", "no EXCLUDE REGEX of the headless binary: mend scripts/check-docs.py")
        return
    left_out = set(match.group(1).split("|"))
    path = "tests/README.md"
    body = text(path)
    row = re.search(r"^\| `zoqdox_tests` \| every `\*_test\.cpp` here but ([^|]*?), on the headless", body, re.M)
    if not row:
        fault(path, "no row of zoqdox_tests saying what it leaves out: mend scripts/check-docs.py")
        return
    said = set(re.findall(r"`([a-z]+)/`", row.group(1)))
    where = f"{path}:{body.count(chr(10), 0, row.start()) + 1}"
    if said != left_out:
        fault(where, f"says zoqdox_tests leaves out {', '.join(sorted(said))}; tests/CMakeLists.txt leaves out "
              f"{', '.join(sorted(left_out))}")


# ---- The file tables of the READMEs -------------------------------------------

# A README's first table whose first column is "File" lists its folder's
# files; in these folders it lists every one of them (but the build's
# CMakeLists.txt), and every file of a subfolder whose files it names.
COMPLETE = ["art", "cmake", "codepage", "document", "fatal", "flow", "input", "mouse", "output", "platform",
            "platform/headless", "platform/terminal", "platform/web", "platform/windows", "screen", "scripts",
            "search", "viewer"]


def expand(name):
    """`pc_keys.{h,cpp}` (or `pc_keys.h/.cpp`) as pc_keys.h and pc_keys.cpp."""
    match = re.fullmatch(r"(.*)\{([^}]*)\}(.*)", name)
    if not match:
        pair = re.fullmatch(r"(.*)\.([a-z]+)/\.([a-z]+)", name)
        if pair:
            return [f"{pair.group(1)}.{pair.group(2)}", f"{pair.group(1)}.{pair.group(3)}"]
        return [name]
    return [n for part in match.group(2).split(",") for n in expand(match.group(1) + part + match.group(3))]


def check_file_tables():
    for readme in sorted(ROOT.glob("**/README.md")):
        relative = readme.relative_to(ROOT)
        if any(part.startswith(".") or part.startswith("build") or part == "node_modules" for part in relative.parts):
            continue
        folder = readme.parent
        body = readme.read_text(encoding="utf-8").split("\n")
        start = next((i for i, line in enumerate(body) if re.match(r"^\| Files? \|", line)), None)
        if start is None:
            continue
        named = set()
        for number in range(start + 2, len(body)):
            line = body[number]
            if not line.startswith("|"):
                break
            first = line.split("|")[1]
            for name in re.findall(r"`([^`]+)`", first):
                for one in expand(name):
                    if "*" in one or " " in one:
                        continue
                    named.add(one.rstrip("/"))
                    if not (folder / one).exists():
                        fault(f"{relative}:{number + 1}", f"names {one}, which is not in {folder.relative_to(ROOT)}/")
        home = folder.relative_to(ROOT).as_posix()
        if home in COMPLETE:
            entries = sorted(folder.iterdir())
            for entry in entries:
                if entry.is_dir() and entry.name not in named and any(n.startswith(entry.name + "/") for n in named):
                    entries += sorted(entry.iterdir())
            for entry in entries:
                name = entry.relative_to(folder).as_posix()
                if entry.name in ("README.md", "CMakeLists.txt") or entry.name.startswith("."):
                    continue
                if name not in named and not (entry.is_dir() and any(n.startswith(name + "/") for n in named)):
                    fault(f"{relative}:{start + 1}", f"does not name {name}, a file of {home}/")


def check_folder_table():
    """The README's source layout names every folder of the tree, and its
    row of scripts/ every script."""
    path = "README.md"
    body = text(path).split("\n")
    start = next((i for i, line in enumerate(body) if line.startswith("| Folder |")), None)
    if start is None:
        fault(path, "no table of the folders: the claim is gone; mend scripts/check-docs.py with the document")
        return
    rows = {}
    for number in range(start + 2, len(body)):
        cells = body[number].split("|")
        if len(cells) < 3:
            break
        for name in re.findall(r"`([^`]+)/`", cells[1]):
            rows[name] = (number + 1, cells[2])
    for folder in sorted(p.name for p in ROOT.iterdir() if p.is_dir()):
        if folder.startswith(".") or folder.startswith("build") or folder == "node_modules":
            continue
        if folder not in rows:
            fault(f"{path}:{start + 1}", f"does not name {folder}/, a folder of the tree")
    if "scripts" in rows:
        number, cell = rows["scripts"]
        named = set(re.findall(r"`([^`]+)`", cell))
        for script in sorted(p.name for p in (ROOT / "scripts").iterdir() if p.name != "README.md"):
            if script not in named:
                fault(f"{path}:{number}", f"does not name scripts/{script}")


# ---- The texts the screens show ----------------------------------------------

# Where the system's texts are written: its own folders and the screens of
# data/ (the menu's labels are part of its picture).
SYSTEM = ["flow", "viewer", "search", "output", "art", "screen", "input", "mouse", "document", "fatal",
          "tools/identity", "data"]


TOKEN = re.compile(r'"((?:\\.|[^"\\\n])*)"|//[^\n]*|/\*.*?\*/|\'(?:\\.|[^\'\\\n])*\'', re.S)


def system_texts():
    """The string literals of the system's code (what a comment says is not
    shown) and its screens' pictures, one a line."""
    parts = []
    for folder in SYSTEM:
        for path in sorted((ROOT / folder).glob("*")):
            body = path.read_text(encoding="utf-8", errors="replace") if path.is_file() else ""
            if path.suffix == ".screen":
                parts.append(body)
            elif path.suffix in (".cpp", ".h"):
                parts += [m.group(1).replace('\\"', '"') for m in TOKEN.finditer(body) if m.group(1) is not None]
    return "\n".join(parts)


def roff_plain(s):
    return s.replace("\\-", "-").replace("\\e", "\\")


def check_screen_texts():
    """Each text a document quotes as shown on the screen is one the system
    writes (identity settings in it stand for any text)."""
    code = system_texts()
    quoted = [
        # The man page sets the screen's texts in italics, or in bold in a
        # parenthesis.
        ("man/zoqdox.1.in", r'^\.(?:I|RI \(|RB \() "([^"]+)"', roff_plain),
        # The README and the manual put them in double quotes after the word
        # that says they are shown.
        ("README.md", r'(?:says|with a) "([^"]+)"', str),
        ("data/manual.txt", r'(?:box says|bar and) "([^"]+)"', str),
    ]
    for path, pattern, plain in quoted:
        body = text(path)
        found = list(re.finditer(pattern, body, re.M))
        if not found:
            fault(path, f"no /{pattern}/ here: the claim is gone; mend scripts/check-docs.py with the document")
        for match in found:
            said = plain(match.group(1))
            pieces = [p for p in re.split(r"@[A-Z_]+@", said) if p.strip()]
            missing = [p for p in pieces if p not in code]
            if missing:
                where = f"{path}:{body.count(chr(10), 0, match.start()) + 1}"
                fault(where, f"quotes \"{said}\" as shown, which the system does not write")


def identity_defaults():
    """The default export name and the farewell's text without its colour
    marks: the built-in manual shows the messages with them."""
    body = text("cmake/identity.cmake")
    values = {}
    for name in ("ZOQDOX_EXPORT_NAME", "ZOQDOX_FAREWELL"):
        match = re.search(rf'^set\({name} "([^"]*)" CACHE', body, re.M)
        if not match:
            fault("cmake/identity.cmake", f"no default of {name}: mend scripts/check-docs.py with the code")
            return None
        values[name] = re.sub(r"\|\d\d", "", match.group(1))
    return values


def check_message_list():
    """The built-in manual's list of every message: each is one the system
    writes (the too-small message, told in words, aside)."""
    path = "data/manual.txt"
    lines = text(path).split("\n")
    start = next((i for i, line in enumerate(lines) if "Every message the reader can show" in line), None)
    defaults = identity_defaults()
    if start is None or defaults is None:
        if start is None:
            fault(path, "no list of every message: the claim is gone; mend scripts/check-docs.py with the document")
        return
    code = system_texts()
    messages = []
    for number in range(start + 2, len(lines)):
        line = lines[number]
        if not line.strip():
            break
        message = re.split(r"\s{3,}", line.strip())[0]
        if line.startswith("      ") and messages:
            messages[-1] = (messages[-1][0], messages[-1][1] + " " + message)
        else:
            messages.append((number + 1, message))
    if not messages:
        fault(f"{path}:{start + 1}", "lists no message: mend scripts/check-docs.py with the document")
    for number, message in messages:
        if message.startswith("(") or message == defaults["ZOQDOX_FAREWELL"]:
            continue
        pieces = [p for p in message.split(defaults["ZOQDOX_EXPORT_NAME"]) if p.strip()]
        if any(p not in code for p in pieces):
            fault(f"{path}:{number}", f"lists \"{message}\" as a message, which the system does not write")


def check_page_policy():
    """The policy the README gives a server: the hashes of the page's inline
    style and script, as the web build writes them into the page."""
    import base64
    import hashlib
    js = ROOT / "platform/web/js"
    inline = {"style-src": (js / "first_screen.css").read_bytes(),
              "script-src": (js / "fit.js").read_bytes() + (js / "first_screen.js").read_bytes()}
    body = text("README.md")
    claimed = [(body.count("\n", 0, m.start()) + 1, m.group(1))
               for m in re.finditer(r"Content-Security-Policy: (.*)", body)]
    if not claimed:
        fault("README.md", "no Content-Security-Policy line: mend scripts/check-docs.py with the document")
    for line_no, policy in claimed:
        for directive, body in inline.items():
            want = "'sha256-" + base64.b64encode(hashlib.sha256(body).digest()).decode() + "'"
            found = re.search(directive + r" ([^;]*)", policy)
            if not found or want not in found.group(1).split():
                fault(f"README.md:{line_no}", f"{directive} lacks the inline part's hash {want}")


check_limits()
check_manual_image()
check_message_list()
check_backends()
check_bright_families()
check_headless_binary()
check_file_tables()
check_folder_table()
check_screen_texts()
check_page_policy()

for line in faults:
    print(line, file=sys.stderr)
if faults:
    print(f"check-docs: {len(faults)} claim(s) that the code does not make", file=sys.stderr)
    sys.exit(1)
print("check-docs: every document agrees with the code it describes")
