#!/usr/bin/env bash
# Fails when a source file includes a header of a folder it may not use.
#
# The system's folders form layers, and a folder includes only folders of
# lower layers (and its own): folders on one layer are peers and do not
# include each other.
#
#   8 flow
#   7 viewer
#   6 search output
#   5 art
#   4 screen
#   3 input mouse document fatal
#   2 platform (its shared part: the files directly in platform/)
#   1 codepage
#
# Besides the layers:
# - a backend (a folder inside platform/) includes its own files, the shared
#   platform part and codepage; its main.cpp is the composition root and may
#   also include flow/. No other folder includes a backend's headers.
# - tools/ includes only document/, art/, codepage/ and its own files.
# - tests/, bench/ and fuzz/ include anything; nothing else includes them.
# Includes are written from the top of the tree ("screen/window.h"); a
# relative one ("../x.h") fails, and one without a folder names a generated
# or neighbouring file and is not a folder edge.
#
# Usage: check-layers.sh [ROOT]  (the source tree; the default is this
# script's tree). Prints one line per bad include; exit status 1 if any.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
cd "$root"

declare -A layer=(
    [flow]=8 [viewer]=7 [search]=6 [output]=6 [art]=5 [screen]=4
    [input]=3 [mouse]=3 [document]=3 [fatal]=3 [platform]=2 [codepage]=1
)

# Sets unit to the unit a path belongs to: its top folder, or platform/NAME
# for a backend. (Variables, not output: a subshell per include is slow.)
unit_of() {
    local top="${1%%/*}" rest="${1#*/}"
    if [[ "$top" == platform && "$rest" == */* ]]; then
        unit="platform/${rest%%/*}"
    else
        unit="$top"
    fi
}

known() {
    [[ -n "${layer[$1]:-}" || "$1" == tools || "$1" == tests || "$1" == bench || "$1" == fuzz ||
       "$1" == platform/* ]]
}

# Sets why to empty when from_file (in unit from) may include a header of
# unit to, else to the reason it may not.
refusal() {
    local from="$1" to="$2" from_file="$3"
    why=""
    [[ "$from" == "$to" || "$from" == tests || "$from" == bench || "$from" == fuzz ]] && return 0
    if [[ "$to" == tests || "$to" == bench || "$to" == fuzz ]]; then
        why="only tests/, bench/ and fuzz/ use $to/"
    elif [[ "$from" == tools ]]; then
        [[ "$to" == document || "$to" == art || "$to" == codepage ]] ||
            why="tools/ uses only document/, art/, codepage/"
    elif [[ "$to" == tools ]]; then
        why="only tools/, tests/, bench/ and fuzz/ use tools/"
    elif [[ "$to" == platform/* ]]; then
        why="$to/ is a backend: only its own files use its headers"
    elif [[ "$from" == platform/* ]]; then
        [[ "$to" == platform || "$to" == codepage ]] && return 0
        [[ "$to" == flow && "${from_file##*/}" == main.cpp ]] && return 0
        why="a backend uses only platform/ and codepage/ (its main.cpp also flow/)"
    elif ((layer[$to] == layer[$from])); then
        why="$from/ and $to/ are peers"
    elif ((layer[$to] > layer[$from])); then
        why="$to/ is above $from/"
    fi
    return 0
}

failures=0
fail() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

mapfile -d '' files < <(find . \( -path './.*' -o -path './build*' \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -printf '%P\0' | sort -z)

for file in "${files[@]}"; do
    unit_of "$file"
    known "$unit" || fail "$file" "a source file in a folder with no place in the layers"
done

# One grep over every file: "file:line:kind:target".
while IFS=: read -r file number kind target; do
    unit_of "$file"
    from="$unit"
    known "$from" || continue
    if [[ "$target" == ./* || "$target" == ../* ]]; then
        fail "$file:$number" "\"$target\": a relative include; write it from the top of the tree"
        continue
    fi
    [[ "$target" == */* ]] || continue
    unit_of "$target"
    to="$unit"
    if ! known "$to"; then
        # <gtest/gtest.h> and the like are not ours.
        [[ "$kind" == angle ]] || fail "$file:$number" "\"$target\": a folder with no place in the layers"
        continue
    fi
    refusal "$from" "$to" "$file"
    [[ -z "$why" ]] || fail "$file:$number" "\"$target\": $why"
done < <(((${#files[@]} > 0)) && grep -H -n -E '^[[:space:]]*#[[:space:]]*include' "${files[@]}" |
         sed -n -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2:quote:\3/p;
                    s/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1:\2:angle:\3/p')

if ((failures > 0)); then
    echo "check-layers: $failures include(s) against the layers" >&2
    exit 1
fi
echo "check-layers: every include goes down the layers"
