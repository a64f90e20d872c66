#!/usr/bin/env bash
# Builds the web preset's site in BUILD_DIR (BUILD_DIR/site) with the
# author's settings of the native build that runs the browser suite, as an
# author would in a folder of their own: the folder given, the build not
# through the preset, no environment of its own. The first build also builds
# the native tools in BUILD_DIR/host.
# Usage: build_site.sh SOURCE_DIR BUILD_DIR MANUAL MENU_ART CLOSING_ART IMAGE_BYTES [CODEPAGE [LANGUAGE]]
set -euo pipefail
cd "$1"
unset NODE_PATH
cmake -B "$2" --preset web -DZOQDOX_MANUAL="$3" -DZOQDOX_MENU_ART="$4" \
    -DZOQDOX_CLOSING_ART="$5" -DZOQDOX_IMAGE_BYTES="$6" -DZOQDOX_CODEPAGE="${7:-437}" \
    -DZOQDOX_LANGUAGE="${8:-en}" >/dev/null
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build "$2" --parallel "$jobs"
