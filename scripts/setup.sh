#!/usr/bin/env bash
# Installs what building and running the reader needs (Debian packages), then
# builds the reader and its tools. Safe to run again: it installs only what
# is missing and rebuilds only what changed. scripts/test.sh installs the
# rest and builds the tests.
#
# ZOQDOX_PRESET chooses the preset (default: default); ZOQDOX_BUILD_DIR
# builds in another folder than the preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

preset=${ZOQDOX_PRESET:-default}
install_missing setup "${reader_packages[@]}"

if [ -n "${ZOQDOX_BUILD_DIR:-}" ]; then
    cmake --preset "$preset" -C cmake/reader_first.cmake -B "$ZOQDOX_BUILD_DIR" >/dev/null
    cmake --build "$ZOQDOX_BUILD_DIR"
else
    cmake --preset "$preset" -C cmake/reader_first.cmake >/dev/null
    cmake --build --preset "$preset"
fi
