#!/usr/bin/env bash
# The Windows reader under wine beside the Linux reader, in one run: start
# to the first full screen and a key to its screen written (wine's own
# start of a program reported apart), the console writes a frame takes,
# and the sizes of both readers.
#
# Usage: bench/windows/run.sh [RUNS]   (after cmake --preset windows
# -DZOQDOX_BENCH=ON, cmake --build --preset windows, and the native build)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-7}
win=build-windows
export WINEPREFIX="$PWD/$win/wine"
prefix=$WINEPREFIX
exe=$(find "$win" -maxdepth 1 -name '*.exe' | head -n 1)
linux=build/$(basename "$exe" .exe)
wine_run=tests/windows/wine_run.sh
bench="$win/bench/windows/zoqdox-console-bench.exe"
noop="$win/bench/windows/zoqdox-console-noop.exe"
out=$(mktemp -d)
trap 'rm -rf "$out"; bash "$wine_run" "$prefix" stop' EXIT

bash "$wine_run" "$prefix" start
in_pty() {  # in_pty FILE WINEDEBUG: the bench in an 80x25 pty, its figures to FILE
    script -qfec "stty cols 80 rows 25; WINEDEBUG=$2 wine $(printf '%q ' "$bench" "$PWD/tests/golden/menu.golden" \
        "$exe" "$noop" "$3") 2>$(printf '%q' "$1")" /dev/null </dev/null >/dev/null
}
echo "== the Windows reader under wine ($runs runs; median [lowest-highest])"
in_pty "$out/times" -all "$runs"
cat "$out/times"

# One run again with wine's relay trace of the console writes: a start and
# six keys, each waited for, are seven frames.
WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
    /d 'kernel32.WriteConsoleOutputW' /f >/dev/null 2>&1
in_pty "$out/relay" +relay 1
WINEDEBUG=-all wine reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1
writes=$(grep -c 'Call KERNEL32.WriteConsoleOutputW' "$out/relay" || true)
echo "console writes for 7 frames (a start, 6 keys)             $writes"

echo "== the Linux reader"
python3 bench/windows/linux_reader.py "$linux" "$runs"
echo "== sizes (stripped)"
strip -o "$out/linux" "$linux"
printf '%-48s %8d bytes\n' "$exe" "$(stat -c %s "$exe")" "$linux" "$(stat -c %s "$out/linux")"
