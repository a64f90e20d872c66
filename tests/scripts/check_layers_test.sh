#!/usr/bin/env bash
# The layer check passes on the source tree and fails on each kind of bad
# include planted in a copy of it, naming the planted line; given the build,
# it passes on the build's objects and fails on each kind of bad call
# planted in a file compiled beside them, naming the file and the call.
# Usage: check_layers_test.sh SOURCE_DIR [BUILD_DIR]
set -euo pipefail

source_dir="$(cd "$1" && pwd)"
build_dir="${2:+$(cd "$2" && pwd)}"
check="$source_dir/scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bash "$check" "$source_dir" >/dev/null || { echo "FAIL: the source tree does not pass"; exit 1; }

# The copy: every source file of the tree, nothing built.
(cd "$source_dir" && find . \( -path './.*' -o -path './build*' \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cp --parents -t "$work")
bash "$check" "$work" >/dev/null || { echo "FAIL: the unchanged copy does not pass"; exit 1; }

status=0
# file | include line planted at its end | what the report must say
while IFS='|' read -r file include expected; do
    cp "$work/$file" "$work/$file.orig"
    echo "$include" >>"$work/$file"
    line="$(wc -l <"$work/$file")"
    if report="$(bash "$check" "$work" 2>&1)"; then
        echo "FAIL: $file with $include passes"
        status=1
    elif ! grep -qF "$file:$line: " <<<"$report" || ! grep -qF "$expected" <<<"$report"; then
        echo "FAIL: $file with $include: the report does not name the line and \"$expected\":"
        echo "$report"
        status=1
    fi
    mv "$work/$file.orig" "$work/$file"
done <<'CASES'
screen/window.cpp|#include "viewer/viewer.h"|viewer/ is above screen/
search/mode.cpp|#include <output/print.h>|search/ and output/ are peers
art/unpack.cpp|#include "../flow/entry.h"|a relative include
platform/terminal/session.cpp|#include "flow/entry.h"|its main.cpp also flow/
viewer/viewer.cpp|#include "platform/headless/headless.h"|only its own files use its headers
tools/pack/main.cpp|#include "screen/cells.h"|tools/ uses only document/, art/, codepage/
screen/window.cpp|#include "fuzz/check.h"|only tests/, bench/ and fuzz/ use fuzz/
codepage/codepage.cpp|#include "builtin_payload.h"|a generated header for platform only
viewer/viewer.cpp|#include "builtin_payload.h"|a generated header for platform only
viewer/viewer.cpp|#include "platform/payload.h"|the system reaches the platform only through platform/platform.h
mouse/mouse.cpp|#include "platform/mouse_counters.h"|the system reaches the platform only through platform/platform.h
mouse/mouse.cpp|#include "platform/shared.h"|the system reaches the platform only through platform/platform.h
input/keys.h|#include "platform/pc_keys.h"|the system reaches the platform only through platform/platform.h
output/export.cpp|#include <platform/text_mode.h>|the system reaches the platform only through platform/platform.h
CASES

# A downward include planted the same way passes: the check tells them apart.
echo '#include "codepage/codepage.h"' >>"$work/flow/menu.cpp"
bash "$check" "$work" >/dev/null || { echo "FAIL: a downward include fails"; status=1; }
# So does the one door, from any of the system's folders.
echo '#include "platform/platform.h"' >>"$work/viewer/viewer.cpp"
bash "$check" "$work" >/dev/null || { echo "FAIL: an include of platform/platform.h fails"; status=1; }

[[ -n "$build_dir" ]] || exit "$status"

# ---- Calls, in the objects of the build -------------------------------------

bash "$check" "$source_dir" "$build_dir" >/dev/null || { echo "FAIL: the build's objects do not pass"; exit 1; }

# The build's objects (of this tree, not of the builds made inside it) as
# links, so that one can be replaced by a planted one.
objects="$work/build"
while IFS= read -r -d '' object; do
    relative="${object#"$build_dir"/}"
    prefix="${relative%%CMakeFiles/*}"
    [[ -z "$prefix" || -d "$source_dir/$prefix" ]] || continue
    mkdir -p "$objects/$(dirname "$relative")"
    ln -s "$object" "$objects/$relative"
done < <(find "$build_dir" -name '*.o' -path '*/CMakeFiles/*.dir/*' -print0)

# The build's own object of FILE back in place.
restore_object() {
    local link
    while IFS= read -r -d '' link; do
        [[ -L "$link" ]] && continue
        rm -f "$link"
        ln -s "$build_dir/${link#"$objects"/}" "$link"
    done < <(find "$objects" -path "*.dir/$1.o" -print0)
}

# Compiles the copy's FILE as the build compiles the tree's, into the object
# the build has for it (its link replaced).
compile_planted() {
    python3 - "$build_dir/compile_commands.json" "$source_dir/$1" "$work/$1" "$build_dir" "$objects" <<'PY'
import json, os, shlex, subprocess, sys
database, original, planted, build, objects = sys.argv[1:]
entry = next(e for e in json.load(open(database)) if os.path.realpath(e["file"]) == os.path.realpath(original))
args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
out = []
skip = False
for a in args:
    if skip:
        skip = False
        continue
    if a in ("-MT", "-MF"):
        skip = True
        continue
    if a == "-MD":
        continue
    out.append(a)
target = out[out.index("-o") + 1]
target = os.path.join(objects, os.path.relpath(os.path.join(entry["directory"], target), build))
if os.path.lexists(target):
    os.remove(target)
out[out.index("-o") + 1] = target
out[out.index("-c") + 1] = planted
sys.exit(subprocess.call(out, cwd=entry["directory"]))
PY
}

# file | code planted at its end | what the report must say
while IFS='|' read -r file code expected; do
    cp "$work/$file" "$work/$file.orig"
    echo "$code" >>"$work/$file"
    compile_planted "$file" || { echo "FAIL: $file with $code does not compile"; status=1; }
    if report="$(bash "$check" "$work" "$objects" 2>&1)"; then
        echo "FAIL: a call planted in $file passes: $code"
        status=1
    elif ! grep -qF "$expected" <<<"$report"; then
        echo "FAIL: a call planted in $file: the report does not say \"$expected\":"
        echo "$report"
        status=1
    fi
    mv "$work/$file.orig" "$work/$file"
    restore_object "$file"
done <<'CASES'
screen/window.cpp|void planted() { void run_viewer(); run_viewer(); }|screen/window.cpp: calls run_viewer() of viewer/viewer.cpp: viewer/ is above screen/
search/mode.cpp|short printer_ready(); void planted() { printer_ready(); }|search/mode.cpp: calls printer_ready() of output/ready.cpp: search/ and output/ are peers
codepage/codepage.cpp|extern const unsigned char builtin_payload[]; int planted() { return builtin_payload[0]; }|codepage/codepage.cpp: calls builtin_payload of builtin_payload.h: the generated data is for platform only
viewer/viewer.cpp|int payload_blob(const char*, const unsigned char**, unsigned long*); int planted() { return payload_blob("", nullptr, nullptr); }|viewer/viewer.cpp: calls payload_blob(char const*, unsigned char const**, unsigned long*) of platform/payload.cpp: the system reaches the platform only through platform/platform.h
screen/window_text.cpp|void planted() { window_clear(nullptr); }|screen/: its files call each other in a cycle: screen/window.cpp screen/window_text.cpp
mouse/mouse.cpp|void mouse_counters_reset(); void planted() { mouse_counters_reset(); }|mouse/mouse.cpp: calls mouse_counters_reset() of platform/mouse_counters.cpp: the system reaches the platform only through platform/platform.h
screen/window.cpp|void platform_shared_reset(); void planted() { platform_shared_reset(); }|screen/window.cpp: calls platform_shared_reset() of platform/console.cpp: the system reaches the platform only through platform/platform.h
CASES

# A downward call planted the same way passes.
echo 'int cp437_from_unicode(char32_t); int planted() { return cp437_from_unicode(0x263A); }' \
    >>"$work/screen/window.cpp"
compile_planted screen/window.cpp
bash "$check" "$work" "$objects" >/dev/null || { echo "FAIL: a downward call fails"; status=1; }

exit "$status"
