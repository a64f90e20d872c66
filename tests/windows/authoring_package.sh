#!/usr/bin/env bash
# The authoring package, made from the three builds (cmake/authoring_package.cmake):
# lintian accepts it; unpacked, its zoqdox-make alone, on a PATH with no
# compiler, cmake or emcc, makes all four outputs in one command, and with
# the built-in inputs the .exe and the site are the builds' own, byte for
# byte (the precompressed copies: holding the same files).
# authoring_package.sh SOURCE_DIR NATIVE_BUILD WINDOWS_BUILD SCRATCH_DIR
# Status 77 (skipped) when the native build, or the web build its tests
# made, is not there.
set -uo pipefail
src=$1 native=$2 windows=$3 scratch=$4
web="$native/tests/web/build-web"
[ -d "$web/readers" ] || web="$src/build-web"
if [ ! -x "$native/zoqdox-make" ] || [ ! -f "$web/readers/zoqdox-web.wasm" ]; then
    echo "skipped: no native build in $native or no web build beside it" >&2
    exit 77
fi
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
rm -rf "$scratch" && mkdir -p "$scratch/empty" || exit 1
cmake "-DSOURCE=$src" "-DNATIVE=$native" "-DWINDOWS_READERS=$windows/readers" "-DWEB_READERS=$web/readers" \
    -DVERSION=1.0.0 "-DMAINTAINER=ZOQ-DoX authors <zoqdox@example.invalid>" "-DOUT=$scratch" \
    -P "$src/cmake/authoring_package.cmake" >/dev/null || exit 1
deb=$scratch/zoqdox-authoring_1.0.0_amd64.deb
# Its tags are on standard output (as root it warns about root on standard error).
if ! report=$(lintian --fail-on error,warning "$deb") || [ -n "$report" ]; then
    fail "lintian: $report"
fi
dpkg-deb -x "$deb" "$scratch/root"
cd "$scratch" || exit 1
env -i PATH="$scratch/empty" "$scratch/root/usr/bin/zoqdox-make" "-DZOQDOX_MANUAL=$src/data/manual.txt" --out out ||
    fail "the installed zoqdox-make failed"
made=$(cd out && find . -type f | sort | tr '\n' ' ')
want=$( (cd "$web/site" && find . -type f | sed 's|^\./|./site/|'; printf '%s\n' ./zoqdox ./zoqdox.exe \
    ./zoqdox_1.0.0_amd64.deb) | sort | tr '\n' ' ')
[ "$made" = "$want" ] || fail "one command made $made, not $want"
[ "$(out/zoqdox --version)" = "$("$native/zoqdox" --version)" ] || fail "the Linux reader: $(out/zoqdox --version 2>&1)"
cmp -s out/zoqdox.exe "$windows/zoqdox.exe" || fail "the .exe is not the Windows build's"
for file in "$web/site/"*; do
    name=${file##*/}
    case $name in
        *.gz) gzip -dc "out/site/$name" | cmp -s - "$web/site/${name%.gz}" || fail "site/$name does not hold its file" ;;
        *.br) brotli -dc "out/site/$name" | cmp -s - "$web/site/${name%.br}" || fail "site/$name does not hold its file" ;;
        *) cmp -s "$file" "out/site/$name" || fail "site/$name is not the web build's" ;;
    esac
done
exit $((failures > 0))
