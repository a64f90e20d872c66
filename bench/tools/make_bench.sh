#!/usr/bin/env bash
# Wall time of zoqdox-make stamping every reader whose prebuilt one is in
# BUILD/readers (copy the Windows and web ones there from those builds'
# readers/) for the built-in manual, with no compiler on PATH, with the web
# site and the Debian package: the median and the slowest of RUNS runs. The
# target is under 0.5 s.
# make_bench.sh BUILD_DIR SOURCE_DIR [RUNS]
set -euo pipefail
build=$(realpath "$1") src=$(realpath "$2") runs=${3:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ls "$build/readers"
times=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    env -i PATH=/nonexistent "$build/zoqdox-make" "-DZOQDOX_MANUAL=$src/data/manual.txt" --out "$scratch/out"
    times+=($((($(date +%s%N) - start) / 1000)))
done
mapfile -t sorted < <(printf '%s\n' "${times[@]}" | sort -n)
made=$(find "$scratch/out" -mindepth 1 -maxdepth 1 -printf '%f ')
echo "zoqdox-make, $made($(du -sh "$scratch/out" | cut -f1)):" \
    "median ${sorted[$((runs / 2))]} us, slowest ${sorted[$((runs - 1))]} us over $runs runs"
