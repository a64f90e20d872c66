#!/usr/bin/env bash
# zoqdox-make with the tools and prebuilt readers alone, on a PATH with no
# compiler, cmake or emcc: the built-in inputs give the build's own reader,
# byte for byte; an author's settings file (relative paths, an accented
# title, their own closing picture) gives a reader with that identity; a
# failed check writes nothing, with the build's message; --run starts the
# reader it would make.
# make_test.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -uo pipefail
build=$(realpath "$1") src=$(realpath "$2") scratch=$3
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
rm -rf "$scratch" && mkdir -p "$scratch/tools/readers" "$scratch/author" || exit 1
cp "$build/zoqdox-make" "$build/zoqdox-image" "$build/zoqdox-pack" "$scratch/tools/"
cp "$build/readers/"* "$scratch/tools/readers/"
make=("env" "-i" "PATH=$scratch/empty" "$scratch/tools/zoqdox-make")
cd "$scratch" || exit 1

"${make[@]}" "-DZOQDOX_MANUAL=$src/data/manual.txt" --out built-in --linux || fail "the built-in inputs were refused"
cmp -s built-in/zoqdox "$build/zoqdox" || fail "the built-in inputs do not give the build's reader"

printf 'Ein Handbuch.\n' >author/garden.txt
cp "$src/data/closing.screen" author/farewell.screen
cat >author/zoqdox.conf <<'CONF'
# The garden's reader.
ZOQDOX_MANUAL = garden.txt
ZOQDOX_CLOSING_ART = farewell.screen
ZOQDOX_PROGRAM = garden
ZOQDOX_TITLE = "Der Gärtner"
ZOQDOX_EXPORT_NAME = GARTEN.TXT
ZOQDOX_VERSION = 2.1
CONF
"${make[@]}" author/zoqdox.conf --out out --linux || fail "the author's settings were refused"
[ "$(out/garden --version)" = "garden (Der Gärtner) 2.1" ] || fail "the author's identity: $(out/garden --version)"
[ "$(out/garden --export - | head -1 | tr -d '\r')" = "Ein Handbuch." ] || fail "the author's manual is not the one exported"

# The build's own message for a title the screen cannot show; nothing written.
err=$("${make[@]}" author/zoqdox.conf '-DZOQDOX_TITLE=Garten‐Buch' --out refused --linux 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a title with U+2010 was taken"
# shellcheck disable=SC2016 # the backquotes are the message's own
grep -q '^ZOQDOX_TITLE:1:7: error: `‐` U+2010 HYPHEN is not in code page 437' <<<"$err" ||
    fail "the title's message: $err"
[ ! -e refused ] || fail "a refused run wrote $(ls refused)"
err=$("${make[@]}" author/zoqdox.conf -DZOQDOX_MENUE=x --out refused 2>&1) &&
    fail "an unknown setting was taken"
[ ! -e refused ] || fail "a refused run wrote $(ls refused)"

# --run: the preview is the reader, which wants a terminal here.
err=$("${make[@]}" author/zoqdox.conf --run </dev/null 2>&1)
[ "$err" = "garden: standard input and output must be a terminal" ] || fail "--run did not start the reader: $err"
exit $((failures > 0))
