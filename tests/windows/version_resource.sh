#!/usr/bin/env bash
# The version resource the stamp writes into the .exe, read back by windres
# (binutils' own reader of resources): the title, version and program name
# of each reader's identity, the version's numbers in the fixed part.
# version_resource.sh WINDRES EXE PROGRAM TITLE VERSION NUMBERS [EXE ...]
# (TITLE as windres writes it; NUMBERS "" for none to check)
set -uo pipefail
windres=$1
shift
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
while (($# >= 5)); do
    exe=$1 program=$2 title=$3 version=$4 numbers=$5
    shift 5
    rc=$("$windres" -i "$exe" -O rc 2>&1) || { fail "$exe: windres: $rc"; continue; }
    wants=()
    [ -z "$numbers" ] || wants=("FILEVERSION $numbers" "PRODUCTVERSION $numbers")
    for want in "${wants[@]}" "VALUE \"FileDescription\", $title" \
        "VALUE \"ProductName\", $title" "VALUE \"FileVersion\", \"$version\"" \
        "VALUE \"ProductVersion\", \"$version\"" "VALUE \"InternalName\", \"$program\"" \
        "VALUE \"OriginalFilename\", \"$program.exe\""; do
        grep -qF -- "$want" <<<"$rc" || fail "$exe: no $want in its version resource"
    done
    # The placeholder's room is all rewritten.
    ! grep -q xxxxxxxxxx <<<"$rc" || fail "$exe: the placeholder is left in its version resource"
done
exit $((failures > 0))
