#!/usr/bin/env bash
# Two --export of the same name at once, RUNS times: each run ends with the
# whole export in place or fails with the reason; the name always holds
# the whole export (never a torn or mixed file) and no hidden file is left.
# The count of failures is printed.
#
# Usage: concurrent_export.sh WINE_RUN PREFIX READER MANUAL RUNS
set -uo pipefail
wine_run=$1 prefix=$2 reader=$3 manual=$4 runs=$5
expected=$(mktemp)
trap 'rm -f "$expected" errors.*' EXIT
sed 's/$/\r/' "$manual" >"$expected"
rm -f ASCII.DOX .ASCII.DOX.*
bash "$wine_run" "$prefix" start
problems=0 failed=0
started=$(date +%s.%N)
for ((i = 1; i <= runs; i++)); do
    bash "$wine_run" "$prefix" plain "$reader" --export ASCII.DOX 2>errors.1 &
    first=$!
    bash "$wine_run" "$prefix" plain "$reader" --export ASCII.DOX 2>errors.2 &
    second=$!
    for n in 1 2; do
        if [ "$n" -eq 1 ]; then wait "$first"; else wait "$second"; fi
        status=$?
        [ "$status" -eq 0 ] && continue
        failed=$((failed + 1))
        if ! grep -q "could not create ASCII.DOX: [A-Za-z]" errors.$n; then
            echo "FAIL: run $i: status $status without a reason: $(cat errors.$n)" >&2
            problems=$((problems + 1))
        fi
    done
    if ! cmp -s "$expected" ASCII.DOX; then
        echo "FAIL: run $i: ASCII.DOX is not the whole export" >&2
        problems=$((problems + 1))
    fi
done
elapsed=$(echo "$(date +%s.%N) - $started" | bc)
left=$(find . -maxdepth 1 -name '.ASCII.DOX.*' | wc -l)
if [ "$left" -ne 0 ]; then
    echo "FAIL: hidden files left: $left" >&2
    problems=$((problems + 1))
fi
echo "concurrent_export: $runs pairs in ${elapsed} s, $failed of $((2 * runs)) exports failed (each with its reason)"
exit $((problems > 0))
