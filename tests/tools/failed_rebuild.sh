#!/usr/bin/env bash
# A failed build never leaves a stale document image for the next build to
# take as current: the project is configured with a manual of its own, built
# up to the image, the manual broken, and the build run twice; both runs must
# fail with the same diagnostics. failed_rebuild.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
build=$out/build image=$out/build/generated/manual.img
rm -rf "$out"
mkdir -p "$out"
fail() { echo "failed_rebuild: $*" >&2; exit 1; }

printf 'A manual\n' >"$out/manual.txt"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOQDOX_TESTS=OFF \
    -DZOQDOX_MANUAL="$out/manual.txt" >/dev/null
cmake --build "$build" --parallel 4 --target generated/manual.img >/dev/null || fail "the good manual did not build"
[ -f "$image" ] || fail "no image after the first build"

# File times come from a clock that ticks in milliseconds: a manual written
# right after the image can carry the image's own time and look built.
# Each new manual is dated two seconds after the image.
after_image() { touch -d "@$(($(stat -c %Y "$image") + 2))" "$out/manual.txt"; }

# Two faults on two lines.
printf 'A manual\nwith a\ttab\nand \xe2\x80\x9cquotes\xe2\x80\x9d\n' >"$out/manual.txt"
after_image
diagnostics() { grep -F "$out/manual.txt:" "$1" || true; }
for run in 1 2; do
    if cmake --build "$build" --parallel 4 --target generated/manual.img >"$out/run$run.log" 2>&1; then
        fail "build $run took the broken manual"
    fi
    [ ! -e "$image" ] || fail "build $run left an image behind"
    ninja -C "$build" -n generated/manual.img | grep -q "no work to do" && fail "the image looks current after build $run"
    diagnostics "$out/run$run.log" >"$out/diagnostics$run.txt"
done
[ "$(wc -l <"$out/diagnostics1.txt")" -eq 3 ] || { cat "$out/run1.log" >&2; fail "expected 3 diagnostics"; }
diff "$out/diagnostics1.txt" "$out/diagnostics2.txt" >&2 || fail "the second build said something else"

printf 'A manual\nmended\n' >"$out/manual.txt"
cmake --build "$build" --parallel 4 --target generated/manual.img >/dev/null || fail "the mended manual did not build"
[ -f "$image" ] || fail "no image after the mended build"
echo "failed_rebuild: both failed builds said the same $(wc -l <"$out/diagnostics1.txt") diagnostics and left no image"
