#!/usr/bin/env bash
# The layer check passes on the source tree and fails on each kind of bad
# include planted in a copy of it, naming the planted line.
# Usage: check_layers_test.sh SOURCE_DIR
set -euo pipefail

source_dir="$1"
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
CASES

# A downward include planted the same way passes: the check tells them apart.
echo '#include "codepage/cp437.h"' >>"$work/flow/menu.cpp"
bash "$check" "$work" >/dev/null || { echo "FAIL: a downward include fails"; status=1; }

exit "$status"
