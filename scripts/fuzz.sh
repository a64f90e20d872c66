#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset, clang) and runs each on its seed
# corpus for a bounded time; fails on any finding (a broken property, a
# sanitizer report, a leak, a time-out). Inputs the run finds go to a
# scratch folder, never into the committed corpus; an input that failed is
# kept in build-fuzz/findings/ and named in the output.
#
# Usage: scripts/fuzz.sh [SECONDS_EACH] [TARGET...]   (default 15, every target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
shift || true
targets=("$@")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j8
# Every target fuzz/CMakeLists.txt makes, unless some are named.
((${#targets[@]})) || mapfile -t targets <build-fuzz/fuzz/targets.txt

findings=build-fuzz/findings
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"

failed=()
printf '%-14s %12s %10s\n' target executions exec/s
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    log="$scratch/$target.log"
    options=()
    # Key sequences are short: longer inputs only slow the decoder's three passes.
    [[ "$target" == key_decoder ]] && options+=(-max_len=1024)
    # The packer's harness checks its own time per input size; this catches a hang.
    timeout=10
    [[ "$target" == pack ]] && timeout=5
    if build-fuzz/fuzz/"$target" "${options[@]}" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$scratch/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$target")
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    printf '%-14s %12s %10s %s\n' "$target" "${runs:-?}" "${speed:-?}" "$status"
    if [[ "$status" == FAILED ]]; then
        grep -E 'property broken|ERROR|SUMMARY|artifact' "$log" | head -20 | sed 's/^/    /'
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: findings in ${failed[*]} (inputs in $findings/)" >&2
    exit 1
fi
echo "fuzz: no findings"
