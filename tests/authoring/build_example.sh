#!/usr/bin/env bash
# Builds a reader from the example author's project, as an author would, and
# installs it into a prefix: build_example.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
example=$src/examples/author
rm -rf "$out"
cmake -S "$src" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOQDOX_TESTS=OFF \
    -DZOQDOX_MANUAL="$example/manual.txt" \
    -DZOQDOX_MENU_ART="$example/menu.screen" \
    -DZOQDOX_CLOSING_ART="$example/closing.screen" >/dev/null
cmake --build "$out/build"
cmake --install "$out/build" --prefix "$out/prefix" >/dev/null
