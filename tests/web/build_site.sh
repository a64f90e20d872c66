#!/usr/bin/env bash
# Builds the web preset (build-web/site) with the author's settings of the
# native build that runs the browser suite, as an author would in a folder
# of their own: the folder given, the build not through the preset, no
# environment of its own. The first build also builds the native tools in
# build-web/host.
# Usage: build_site.sh SOURCE_DIR MANUAL MENU_ART CLOSING_ART
set -euo pipefail
cd "$1"
unset NODE_PATH
cmake -B "$1/build-web" --preset web -DZOQDOX_MANUAL="$2" -DZOQDOX_MENU_ART="$3" \
    -DZOQDOX_CLOSING_ART="$4" >/dev/null
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build "$1/build-web" --parallel "$jobs"
