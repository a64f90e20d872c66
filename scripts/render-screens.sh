#!/usr/bin/env bash
# Renders golden screens into the pictures the README shows: the scenario
# tests write each screen they compare as a 4000-byte BIN when
# ZOQDOX_SCREEN_DUMP_DIR is set, ansilove draws each listed one as
# docs/screens/NAME.png, and docs/screens/SOURCES records the SHA-256 of the
# golden file each picture came from, so that a test notices a golden screen
# that changed while its picture did not.
#
# Usage: scripts/render-screens.sh [NAME...]   (default: every name below)
# ZOQDOX_BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

# Golden screens (tests/golden/NAME.golden) that have a picture. Add yours here.
screens=(menu viewer search_matches export_done closing)
[ "$#" -gt 0 ] && screens=("$@")

build=${ZOQDOX_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target zoqdox_tests >/dev/null

dump=$(mktemp -d)
trap 'rm -rf "$dump"' EXIT
# Every comparison must pass: a dump is then exactly its golden screen. The
# check of the pictures themselves is what this script is about to mend.
if ! ZOQDOX_SCREEN_DUMP_DIR="$dump" "$build/tests/zoqdox_tests" --gtest_brief=1 --gtest_filter=-Pictures.* \
    >"$dump/log" 2>&1; then
    cat "$dump/log" >&2
    echo "render-screens: the tests fail; fix them (or update the golden screens) first" >&2
    exit 1
fi

sources=docs/screens/SOURCES
mkdir -p docs/screens
[ -f "$sources" ] || printf '# NAME SHA-256 of tests/golden/NAME.golden, written by scripts/render-screens.sh\n' >"$sources"
for name in "${screens[@]}"; do
    if [ ! -f "$dump/$name.bin" ]; then
        echo "render-screens: no test compared a golden screen named $name" >&2
        exit 1
    fi
    ansilove -q -c 80 -o "docs/screens/$name.png" "$dump/$name.bin" >/dev/null
    digest=$(sha256sum "tests/golden/$name.golden" | cut -d' ' -f1)
    grep -v "^$name " "$sources" >"$dump/sources" || true
    echo "$name $digest" >>"$dump/sources"
    { grep '^#' "$dump/sources"; grep -v '^#' "$dump/sources" | sort; } >"$sources"
    echo "docs/screens/$name.png"
done
