#!/usr/bin/env bash
# The export of the Windows reader, byte for byte: the menu's export (the
# export scenario, typed by the console driver), --export FILE and
# --export - must each give the manual's lines in code page 437 with CR LF
# line ends, the bytes the native reader writes for it.
#
# Usage: export_check.sh WINE_RUN PREFIX DRIVER GOLDEN_DIR SCRIPT READER MANUAL
set -euo pipefail
wine_run=$1 prefix=$2 driver=$3 golden=$4 script=$5 reader=$6 manual=$7
expected=$(mktemp)
trap 'rm -f "$expected"' EXIT
sed 's/$/\r/' "$manual" >"$expected"   # the manual is ASCII: code page 437 as it is

rm -f ASCII.DOX FILE.DOX STDOUT.DOX
bash "$wine_run" "$prefix" run "$driver" "$golden" "$script" "$reader"
bash "$wine_run" "$prefix" plain "$reader" --export FILE.DOX
bash "$wine_run" "$prefix" plain "$reader" --export - >STDOUT.DOX
status=0
for f in ASCII.DOX FILE.DOX STDOUT.DOX; do
    if ! cmp "$expected" "$f"; then
        echo "export_check: $f differs from the manual with CR LF line ends" >&2
        status=1
    fi
done
# Nothing is left beside them: the temporary files are gone.
left=$(find . -maxdepth 1 -name '.*.DOX.*' | wc -l)
if [ "$left" -ne 0 ]; then
    echo "export_check: temporary files left: $left" >&2
    status=1
fi
exit "$status"
