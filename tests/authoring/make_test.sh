#!/usr/bin/env bash
# zoqdox-make with the tools and prebuilt readers alone, on a PATH with no
# compiler, cmake or emcc: the built-in inputs give the build's own reader,
# byte for byte; an author's settings file (relative paths, an accented
# title, their own closing picture) gives a reader with that identity; a
# failed check writes nothing, with the build's message; --run starts the
# reader it would make; its Debian package, made with no packaging tool
# from the stripped prebuilt reader the authoring package holds, is one
# lintian accepts and installs the author's reader.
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

# A picture with no choices fails the build's menu check; with the labels
# option zoqdox-pack draws them in and it passes.
printf '\033[1;33mDer Garten\033[0m\r\n' >author/garden.ans
err=$("${make[@]}" author/zoqdox.conf -DZOQDOX_MENU_ART=author/garden.ans --out refused --linux 2>&1) &&
    fail "a menu picture without choices was taken"
grep -q 'garden.ans: error: row 17, columns 30-51: no visible character' <<<"$err" || fail "the menu check's message: $err"
[ ! -e refused ] || fail "a refused run wrote $(ls refused)"
"${make[@]}" author/zoqdox.conf -DZOQDOX_MENU_ART=author/garden.ans \
    '-DZOQDOX_MENU_ART_OPTIONS=--menu-labels="Lire le manuel|Écrire le texte"' --out labelled --linux ||
    fail "the picture with the choices drawn in was refused"
[ -x labelled/garden ] || fail "no reader for the picture with the choices drawn in"

# --run: the preview is the reader, which wants a terminal here.
err=$("${make[@]}" author/zoqdox.conf --run </dev/null 2>&1)
[ "$err" = "garden: standard input and output must be a terminal" ] || fail "--run did not start the reader: $err"
# The package, from the stripped prebuilt reader as the authoring package holds it.
strip "$scratch/tools/readers/zoqdox-linux-x86_64"
"${make[@]}" author/zoqdox.conf --out package --deb || fail "the package was refused"
deb=package/garden_2.1_amd64.deb
if [ -f "$deb" ]; then
    [ "$(ls package)" = "garden_2.1_amd64.deb" ] || fail "--deb wrote $(ls package)"
    # Its tags are on standard output (as root it warns about root on standard error).
    if ! report=$(lintian --fail-on error,warning "$deb") || [ -n "$report" ]; then
        fail "lintian: $report"
    fi
    fields=$(dpkg-deb -f "$deb" Package Version Maintainer Depends Description)
    # The print library it loads, then what the prebuilt reader links (a
    # sanitized build's its runtimes too), as dpkg-shlibdeps found them.
    depends="libcups2, $(cat "$build/readers/zoqdox-linux-x86_64.depends")"
    for want in "Package: garden" "Version: 2.1" "Maintainer: Der Gärtner authors <garden@example.invalid>" \
        "Depends: $depends" "Description: full-screen text-mode reader of Der Gärtner"; do
        grep -qF "$want" <<<"$fields" || fail "the package's control has no \"$want\": $fields"
    done
    dpkg-deb -x "$deb" unpacked
    [ "$(unpacked/usr/bin/garden --version)" = "garden (Der Gärtner) 2.1" ] ||
        fail "the packaged reader: $(unpacked/usr/bin/garden --version 2>&1)"
    zcat unpacked/usr/share/man/man1/garden.1.gz | grep -q '^\.TH GARDEN 1 .*"Der Gärtner 2\.1"' ||
        fail "the packaged manual page is not the author's"
else
    fail "--deb wrote no $deb"
fi
err=$("${make[@]}" author/zoqdox.conf '-DCPACK_PACKAGE_CONTACT=nobody' --out refused --deb 2>&1) &&
    fail "a maintainer without an address was taken"
grep -q '^CPACK_PACKAGE_CONTACT: error: "nobody" is not a maintainer' <<<"$err" || fail "the maintainer's message: $err"
[ ! -e refused ] || fail "a refused run wrote $(ls refused)"
exit $((failures > 0))
