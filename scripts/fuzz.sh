#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset, clang) and runs each on its seed
# corpus for a bounded time; fails on any finding (a broken property, a
# sanitizer report, a leak, a time-out). Inputs the run finds go to a
# scratch folder, never into the committed corpus; an input that failed is
# kept in build-fuzz/findings/ and named in the output.
#
# The key decoder also has a short run of its own on long inputs (seeds of
# 64 KiB and 1 MB written for it, a large -max_len), which its usual short
# inputs never reach.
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

# A run per target, and for the key decoder a second one, key_decoder_long,
# for a third of the time: its long seeds are made here, not committed.
runs=()
for target in "${targets[@]}"; do
    runs+=("$target")
    [[ "$target" == key_decoder ]] && runs+=(key_decoder_long)
done

failed=()
printf '%-16s %12s %10s\n' target executions exec/s
for run in "${runs[@]}"; do
    target="${run%_long}"
    mkdir -p "$scratch/$run"
    log="$scratch/$run.log"
    options=()
    time="$seconds"
    # Key sequences are short: longer inputs only slow the decoder's three passes.
    [[ "$run" == key_decoder ]] && options+=(-max_len=1024)
    if [[ "$run" == key_decoder_long ]]; then
        python3 fuzz/make_corpus.py --long-seeds "$scratch/$run"
        options+=(-max_len=1200000)
        time=$(((seconds + 2) / 3))
    fi
    # The packer's harness checks its own time per input size; this catches a hang.
    timeout=10
    [[ "$target" == pack ]] && timeout=5
    if build-fuzz/fuzz/"$target" "${options[@]}" -max_total_time="$time" -timeout="$timeout" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$run-" \
        "$scratch/$run" "fuzz/corpus/$target" >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$run")
    fi
    executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    printf '%-16s %12s %10s %s\n' "$run" "${executed:-?}" "${speed:-?}" "$status"
    if [[ "$status" == FAILED ]]; then
        grep -E 'property broken|ERROR|SUMMARY|artifact' "$log" | head -20 | sed 's/^/    /'
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: findings in ${failed[*]} (inputs in $findings/)" >&2
    exit 1
fi
echo "fuzz: no findings"
