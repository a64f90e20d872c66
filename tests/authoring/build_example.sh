#!/usr/bin/env bash
# Builds a reader from the example author's project, as an author would,
# under the author's own identity; installs it into a prefix (everything)
# and into a second one (the reader component alone), and makes its Debian
# package: build_example.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
example=$src/examples/author
rm -rf "$out"
# The identity settings are those examples/author/README.md shows.
cmake -S "$src" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOQDOX_TESTS=OFF \
    -DZOQDOX_MANUAL="$example/manual.txt" \
    -DZOQDOX_MENU_ART="$example/menu.screen" \
    -DZOQDOX_CLOSING_ART="$example/closing.screen" \
    -DZOQDOX_PROGRAM=gardenclub \
    -DZOQDOX_TITLE="Garden Club Handbook" \
    -DZOQDOX_FAREWELL="|10Happy gardening from the |14Garden Club|10, à bientôt!" \
    -DZOQDOX_EXPORT_NAME=GARDEN.TXT \
    -DZOQDOX_VERSION=2.1.0 \
    -DCPACK_PACKAGE_CONTACT="Garden Club <club@example.org>" \
    -DZOQDOX_DESCRIPTION="The handbook of the Garden Club: meetings, the allotments and the work of each season, to read in any terminal, search and print." \
    -DZOQDOX_HOMEPAGE=https://garden.example.org/ \
    -DZOQDOX_COPYRIGHT_FILE="$example/copyright" >/dev/null
cmake --build "$out/build" -j 8
cmake --install "$out/build" --prefix "$out/prefix" >/dev/null
cmake --install "$out/build" --component reader --prefix "$out/reader" >/dev/null
(cd "$out/build" && cpack -G DEB >/dev/null)
