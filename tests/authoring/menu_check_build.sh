#!/usr/bin/env bash
# The build checks the menu art against the reader's menu layout: a menu
# picture with its labels a row down stops the build, again on a rebuild,
# and packs when ZOQDOX_MENU_CHECK is off. menu_check_build.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
# The stored menu one row down: an empty row before each layer, its last
# (empty) row dropped.
awk '
    /^(glyphs|colours)$/ { print; print ""; rows = 25; next }
    rows > 0 { if (--rows > 0) print; next }
    { print }' "$src/data/menu.screen" > "$out/menu-down.screen"

cmake -S "$src" -B "$out/build" -G Ninja -DZOQDOX_TESTS=OFF -DZOQDOX_MENU_ART="$out/menu-down.screen" >/dev/null
for attempt in first again; do
    if cmake --build "$out/build" --target generated/menu.pck >"$out/log" 2>&1; then
        echo "the $attempt build packed a menu with its labels a row down"; exit 1
    fi
    grep -q "menu-down.screen: error: row 17, columns 30-51: no visible character where the reader expects the label of its first choice" "$out/log" ||
        { cat "$out/log"; exit 1; }
    [ ! -e "$out/build/generated/menu.pck" ] || { echo "a failed build left menu.pck"; exit 1; }
done
cmake -S "$src" -B "$out/build" -DZOQDOX_MENU_CHECK=OFF >/dev/null
cmake --build "$out/build" --target generated/menu.pck >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
[ -s "$out/build/generated/menu.pck" ]
