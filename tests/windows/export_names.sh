#!/usr/bin/env bash
# Names as they are given to the Windows reader: --export with names beyond
# ASCII (read as Unicode) writes files of exactly those names, byte for
# byte; a reader built with the export name CAFÉ.DOX writes CAFÉ.DOX from
# the menu; names Windows keeps for devices and a missing directory fail
# with the reason; /? is the help; a help or version that cannot be written
# fails and says why.
#
# Usage: export_names.sh WINE_RUN PREFIX READER MANUAL EXIT_CHECK GOLDEN_DIR CAFE_READER
set -uo pipefail
wine_run=$1 prefix=$2 reader=$3 manual=$4 exit_check=$5 golden=$6 cafe=$7
failures=0
expected=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$expected" "$errors"' EXIT
sed 's/$/\r/' "$manual" >"$expected"   # the manual is ASCII: code page 437 as it is
rm -rf -- * .[!.]* 2>/dev/null
complain() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for name in Ωmega.dox 日本.dox CAFÉ.DOX; do
    bash "$wine_run" "$prefix" plain "$reader" --export "$name" 2>"$errors"
    status=$?
    if [ "$status" -ne 0 ] || ! cmp -s "$expected" "$name"; then
        complain "--export $name: status $status, $(cat "$errors")"
    fi
done
for file in * .[!.]*; do
    case "$file" in Ωmega.dox | 日本.dox | CAFÉ.DOX | '.[!.]*') ;; *) complain "--export wrote $file" ;; esac
done
rm -f -- *

bash "$wine_run" "$prefix" run "$exit_check" "$golden" "$cafe" export CAFÉ.DOX || complain "the menu's export of CAFÉ.DOX"
left=$(find . -mindepth 1 -printf '%f ')
[ "$left" = "CAFÉ.DOX " ] || complain "the menu's export of CAFÉ.DOX wrote: $left"
rm -f -- *

# name | what standard error must say after "could not create NAME: "
for name in CON.DOX con nul.txt COM1.DOX lpt9 nodir/ASCII.DOX; do
    bash "$wine_run" "$prefix" plain "$reader" --export "$name" 2>"$errors"
    status=$?
    if [ "$status" -ne 1 ] || ! grep -q "could not create $name: [A-Za-z]" "$errors"; then
        complain "--export $name: status $status, expected 1 with the reason: $(cat "$errors")"
    fi
done

bash "$wine_run" "$prefix" plain "$reader" '/?' >"$errors" 2>&1
status=$?
if [ "$status" -ne 0 ] || ! grep -q "^Usage: .* --help" "$errors"; then
    complain "/?: status $status, $(head -3 "$errors")"
fi
for option in --help --version; do
    bash "$wine_run" "$prefix" plain "$reader" "$option" >/dev/full 2>"$errors"
    status=$?
    if [ "$status" -ne 1 ] || ! grep -q "could not write to standard output: [A-Za-z]" "$errors"; then
        complain "$option to a full device: status $status, $(cat "$errors")"
    fi
done
exit $((failures > 0))
