#!/usr/bin/env bash
# Fails when a source file includes a header of a folder it may not use, or
# (given a build) when a compiled object calls a function of a folder it may
# not use, or the files of one folder call each other in a cycle.
#
# The system's folders form layers, and a folder uses only folders of lower
# layers (and its own): folders on one layer are peers and do not use each
# other.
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
# - the system's folders above the platform reach it through one door:
#   of the platform's headers they include platform/platform.h only (the
#   platform headers it includes come with it, not on their own), and they
#   call only the functions those headers declare.
# - a backend (a folder inside platform/) uses its own files, the shared
#   platform part and codepage; its main.cpp is the composition root and may
#   also use flow/. No other folder uses a backend's headers. A function
#   that platform/platform.h or platform/shared.h declares is a service of
#   the platform, which a backend implements: a call to it is a call to
#   platform/.
# - tools/ uses only document/, art/, codepage/ and its own files.
# - tests/, bench/ and fuzz/ use anything; nothing else uses them.
# - the generated headers (no folder: they are written into the build) are
#   for the folders named in `generated` below only.
# Includes are written from the top of the tree ("screen/window.h"); a
# relative one ("../x.h") fails, and one without a folder names a generated
# or neighbouring file and is not a folder edge.
#
# Calls are read from the objects of a build (nm): every undefined symbol of
# an object that another object of the tree defines is a call (or a use of
# data) from the first source file to the second. The same rules hold for
# them as for includes, so that a function declared by hand instead of
# through its header is caught too. And within a folder the files' calls
# form no cycle, so that each file can be read knowing only those below it;
# the terminal and Windows console backends are left out of that (see
# platform/terminal/README.md: their input and their waits call each other
# by their nature).
#
# Usage: check-layers.sh [ROOT [BUILD]]  (ROOT: the source tree, by default
# this script's tree; BUILD: a build of it, whose objects are checked too).
# Prints one line per fault; exit status 1 if any.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
build="${2:-}"
[[ -z "$build" ]] || build="$(cd "$build" && pwd)"
cd "$root"

declare -A layer=(
    [flow]=8 [viewer]=7 [search]=6 [output]=6 [art]=5 [screen]=4
    [input]=3 [mouse]=3 [document]=3 [fatal]=3 [platform]=2 [codepage]=1
)

# The generated headers and the folders each is for (besides tests/, bench/
# and fuzz/).
declare -A generated=(
    [builtin_payload.h]="platform"
)

# Folders whose files may call each other in a cycle.
cycles_allowed=" platform/terminal platform/windows "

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
# unit to (the header target, when it is an include; the function target,
# when it is a call), else to the reason it may not.
door="the system reaches the platform only through platform/platform.h"
refusal() {
    local from="$1" to="$2" from_file="$3" kind="${4:-}" target="${5:-}"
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
    elif [[ "$to" == platform ]] && ((layer[$from] > layer[platform])) &&
         [[ "$kind" == include && "$target" != platform/platform.h ]]; then
        why="$door"
    elif [[ "$to" == platform ]] && ((layer[$from] > layer[platform])) &&
         [[ "$kind" == call && -z "${interface[$target]:-}" ]]; then
        why="$door: it does not declare $target"
    elif ((layer[$to] == layer[$from])); then
        why="$from/ and $to/ are peers"
    elif ((layer[$to] > layer[$from])); then
        why="$to/ is above $from/"
    fi
    return 0
}

# The platform headers platform/platform.h includes: part of the one door.
interface_headers() {
    sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"(platform\/[^/"]+)".*/\1/p' platform/platform.h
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
    if [[ "$target" != */* ]]; then
        if [[ -n "${generated[$target]:-}" && "$from" != tests && "$from" != bench && "$from" != fuzz &&
              " ${generated[$target]} " != *" $from "* ]]; then
            fail "$file:$number" "\"$target\": a generated header for ${generated[$target]} only"
        fi
        continue
    fi
    unit_of "$target"
    to="$unit"
    if ! known "$to"; then
        # <gtest/gtest.h> and the like are not ours.
        [[ "$kind" == angle ]] || fail "$file:$number" "\"$target\": a folder with no place in the layers"
        continue
    fi
    refusal "$from" "$to" "$file" include "$target"
    [[ -z "$why" ]] || fail "$file:$number" "\"$target\": $why"
done < <(((${#files[@]} > 0)) && grep -H -n -E '^[[:space:]]*#[[:space:]]*include' "${files[@]}" |
         sed -n -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2:quote:\3/p;
                    s/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1:\2:angle:\3/p')

((failures == 0)) || echo "check-layers: $failures include(s) against the layers" >&2
[[ -n "$build" ]] || {
    ((failures == 0)) || exit 1
    echo "check-layers: every include goes down the layers"
    exit 0
}

# ---- The objects of the build -------------------------------------------------

# Each object of the build and its source file: OBJ-DIR/CMakeFiles/T.dir/PATH.o
# is compiled from OBJ-DIR/PATH, with OBJ-DIR taken from the top of the build
# as from the top of the tree. The generated data (GEN/builtin_payload.cpp) is
# named by the header it is for. Objects of other trees built inside the
# build (a build directory of its own) have no source here and are left out.
objects="$(mktemp)"
calls="$(mktemp)"
trap 'rm -f "$objects" "$calls"' EXIT
while IFS= read -r -d '' object; do
    relative="${object#"$build"/}"
    prefix="${relative%%CMakeFiles/*}"
    inner="${relative#*CMakeFiles/*.dir/}"
    source="$prefix${inner%.o}"
    source="${source%.obj}"
    if [[ "$source" == generated/builtin_payload.cpp ]]; then
        source=builtin_payload.h
    elif [[ ! -f "$source" ]]; then
        continue
    fi
    printf '%s\t%s\n' "$object" "$source"
done < <(find "$build" \( -name '*.o' -o -name '*.obj' \) -path '*/CMakeFiles/*.dir/*' -print0) >"$objects"

# "FROM TO SYMBOL": an undefined symbol of FROM's object that the objects of
# TO define (TO: the defining source files, comma-separated); strong
# definitions only (an inline function's copy in every object is no call).
if [[ -s "$objects" ]]; then
    cut -f1 "$objects" | xargs nm -P -A -g 2>/dev/null | awk '
        FNR == NR { split($0, f, "\t"); source[f[1]] = f[2]; next }
        {
            object = $1; sub(/:$/, "", object)
            if (!(object in source)) next
            file = source[object]; symbol = $2; type = $3
            if (type == "U") { n++; from[n] = file; used[n] = symbol; next }
            if (type ~ /^[TDBRGSC]$/ && !((symbol, file) in seen)) {
                seen[symbol, file] = 1
                d = (symbol in definers) ? definers[symbol] "," file : file
                definers[symbol] = d
            }
        }
        END {
            for (i = 1; i <= n; i++) {
                if (!(used[i] in definers) || definers[used[i]] == from[i]) continue
                key = from[i] SUBSEP used[i]
                if (key in done) continue
                done[key] = 1
                print from[i], definers[used[i]], used[i]
            }
        }' "$objects" - | sort >"$calls"
fi
# The functions of the platform's interface, by name.
declare -A service
for name in $(grep -ohE '\b[a-z_][a-z0-9_]*\(' platform/platform.h platform/shared.h | tr -d '('); do
    service[$name]=1
done
# The functions the system above the platform may call: those platform.h
# declares, and the platform headers it includes.
declare -A interface
mapfile -t door_headers < <(interface_headers)
for name in $(grep -ohE '\b[a-z_][a-z0-9_]*\(' platform/platform.h "${door_headers[@]}" | tr -d '('); do
    interface[$name]=1
done
# And the data they declare (what the reader carries).
while read -r name; do
    interface[$name]=1
done < <(sed -n -E 's/^extern [^;(]*[ *]([A-Za-z_][A-Za-z0-9_]*);.*/\1/p' platform/platform.h "${door_headers[@]}")

# The unit a call of function $2 goes to: the definers' unit, platform/ for
# a service of the platform that a backend defines.
unit_of_definers() {
    local -a files
    IFS=, read -ra files <<<"$1"
    to_unit=""
    local f
    for f in "${files[@]}"; do
        unit_of "$f"
        [[ "$unit" == platform/* && -n "${service[$2]:-}" ]] && unit=platform
        if [[ -z "$to_unit" ]]; then to_unit="$unit"; elif [[ "$to_unit" != "$unit" ]]; then to_unit="?"; fi
    done
}

declare -A edges
call_failures=0
while IFS=$'\t' read -r from_file to_files _ name; do
    unit_of "$from_file"
    from="$unit"
    [[ "$from" == tests || "$from" == bench || "$from" == fuzz ]] && continue
    known "$from" || continue
    unit_of_definers "$to_files" "${name%%(*}"
    if [[ "$to_unit" == builtin_payload.h ]]; then
        [[ " ${generated[builtin_payload.h]} " == *" $from "* ]] && continue
        why="the generated data is for ${generated[builtin_payload.h]} only"
    else
        known "$to_unit" || continue
        if [[ "$to_unit" == "$from" ]]; then
            [[ "$to_files" == *,* ]] || edges[$from]+="$from_file $to_files"$'\n'
            continue
        fi
        refusal "$from" "$to_unit" "$from_file" call "${name%%(*}"
        [[ -n "$why" ]] || continue
    fi
    fail "$from_file" "calls $name of ${to_files//,/, }: $why"
    call_failures=$((call_failures + 1))
done < <(paste <(tr ' ' '\t' <"$calls") <(cut -d' ' -f3 "$calls" | c++filt))
((call_failures == 0)) || echo "check-layers: $call_failures call(s) against the layers" >&2

# tsort names the files of a cycle on its error output.
cycle_failures=0
for unit in $(printf '%s\n' "${!edges[@]}" | sort); do
    [[ "$cycles_allowed" == *" $unit "* ]] && continue
    loop="$(printf '%s' "${edges[$unit]}" | sort -u | tsort 2>&1 >/dev/null |
            sed -n 's/^tsort: \([^-].*\)$/\1/p' | grep -v 'input contains a loop' | sort -u | tr '\n' ' ')" || true
    [[ -z "$loop" ]] && continue
    fail "$unit/" "its files call each other in a cycle: ${loop% }"
    cycle_failures=$((cycle_failures + 1))
done

if ((failures > 0)); then
    exit 1
fi
echo "check-layers: every include and every call goes down the layers; no folder's files call in a cycle"
