#!/usr/bin/env bash
# One author's Windows program (tests/authoring/jardin), made by zoqdox-make
# from the prebuilt Windows reader with no compiler on PATH, under wine:
# each of the author's scenarios, typed by the console driver, shows the
# golden screens the build's Linux reader showed in the native build's
# tests (their author-case/); its print job is the manual's print stream;
# the menu's export and --export are the bytes the Linux reader exported.
# author_case.sh SOURCE_DIR NATIVE_BUILD WINDOWS_BUILD WINE_RUN PREFIX DRIVER PRINT_RIG SCRATCH_DIR
# Status 77 (skipped) when the native build's tests have not made the
# author's folder and golden screens.
set -uo pipefail
src=$(realpath "$1") native=$2 windows=$3 wine_run=$4 prefix=$5 driver=$6 print_rig=$7 scratch=$8
case_dir=$native/author-case
if [ ! -f "$case_dir/author/jardin.conf" ] || [ ! -f "$case_dir/golden/jardin_menu.golden" ]; then
    echo "skipped: the native build's tests made no $case_dir (author_case, zoqdox_author_case_tests)" >&2
    exit 77
fi
case_dir=$(realpath "$case_dir")
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
rm -rf "$scratch" && mkdir -p "$scratch/tools/readers" "$scratch/empty" || exit 1
scratch=$(realpath "$scratch")
cp "$native/zoqdox-make" "$native/zoqdox-image" "$native/zoqdox-pack" "$scratch/tools/"
cp "$native/readers/"* "$windows/readers/"* "$scratch/tools/readers/"
env -i "PATH=$scratch/empty" "$scratch/tools/zoqdox-make" "$case_dir/author/jardin.conf" --windows \
    --out "$scratch/out" || exit 1
exe=$scratch/out/jardin.exe

for script in "$src/tests/authoring/jardin/"*.keys; do
    name=$(basename "$script" .keys)
    mkdir -p "$scratch/run-$name" && cd "$scratch/run-$name" || exit 1
    run=(bash "$wine_run" "$prefix" run "$driver" "$case_dir/golden" "$script" "$exe")
    if grep -q '^key F2$' "$script"; then
        "$print_rig" "$case_dir/author/jardin.txt" "${run[@]}" || fail "$name under wine, printing"
    else
        "${run[@]}" || fail "$name under wine"
    fi
done
cd "$scratch/run-export" || exit 1
cmp JARDIN.TXT "$case_dir/export.txt" || fail "the menu's export is not the Linux reader's"
bash "$wine_run" "$prefix" plain "$exe" --export FILE.TXT
cmp FILE.TXT "$case_dir/export.txt" || fail "--export is not the Linux reader's"
exit $((failures > 0))
