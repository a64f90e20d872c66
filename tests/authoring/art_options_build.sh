#!/usr/bin/env bash
# The build passes ZOQDOX_CLOSING_ART_OPTIONS to the packer: a picture of
# 80x50 cells is refused without --crop and packs the lower window with
# "--crop 0,25"; a packed screen (.pck) is taken as a picture as it is; a
# picture that blinks is warned of on every build, naming the setting, until
# the setting says how to show it.
# art_options_build.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
# A BIN of 50 rows: row r is the letter A+r, grey on black above row 25,
# white on blue from it.
python3 - "$out/tall.bin" <<'PY'
import sys
cells = bytearray()
for row in range(50):
    cells += bytes([ord("A") + row % 26, 0x1F if row >= 25 else 0x07]) * 80
open(sys.argv[1], "wb").write(cells)
PY
tail -c 4000 "$out/tall.bin" > "$out/lower.bin"

cmake -S "$src" -B "$out/build" -G Ninja -DZOQDOX_TESTS=OFF -DZOQDOX_CLOSING_ART="$out/tall.bin" >/dev/null
if cmake --build "$out/build" --target generated/closing.pck >"$out/log" 2>&1; then
    echo "a picture of 80x50 cells packed without --crop"; exit 1
fi
grep -q "tall.bin: error: the picture is 80 x 50 cells" "$out/log" || { cat "$out/log"; exit 1; }

cmake -S "$src" -B "$out/build" -DZOQDOX_CLOSING_ART_OPTIONS="--crop 0,25" >/dev/null
cmake --build "$out/build" --target generated/closing.pck >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
"$out/build/zoqdox-pack" --bin "$out/build/generated/closing.pck" "$out/closing.bin"
cmp "$out/lower.bin" "$out/closing.bin" || { echo "the closing screen is not the window at row 25"; exit 1; }

# The packed screen itself as the picture, without options.
cp "$out/build/generated/closing.pck" "$out/closing.pck"
cmake -S "$src" -B "$out/build" -DZOQDOX_CLOSING_ART="$out/closing.pck" -DZOQDOX_CLOSING_ART_OPTIONS= >/dev/null
cmake --build "$out/build" --target generated/closing.pck >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
cmp "$out/closing.pck" "$out/build/generated/closing.pck" || { echo "a packed screen was not taken as it is"; exit 1; }

printf '\033[5;31mBlink\033[0m\r\n' >"$out/blink.ans"
cmake -S "$src" -B "$out/build" -DZOQDOX_CLOSING_ART="$out/blink.ans" >/dev/null
for build in 1 2; do
    cmake --build "$out/build" --target generated/closing.pck >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
    if ! grep -q "blink.ans: warning:" "$out/log" || ! grep -q "ZOQDOX_CLOSING_ART_OPTIONS: note:" "$out/log"; then
        echo "build $build did not warn of the blink naming the setting"; cat "$out/log"; exit 1
    fi
done
cmake -S "$src" -B "$out/build" -DZOQDOX_CLOSING_ART_OPTIONS="--ice dim" >/dev/null
cmake --build "$out/build" --target generated/closing.pck >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
cmake --build "$out/build" --target generated/closing.pck >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
! grep -q "warning:" "$out/log" || { echo "the warning stayed once mended"; cat "$out/log"; exit 1; }
rm -rf "$out"
