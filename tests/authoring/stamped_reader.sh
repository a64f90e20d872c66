#!/usr/bin/env bash
# The reader the build stamped, as a user moves it about: stripped, copied,
# renamed, linked to and found through PATH it gives the same --help,
# --version and --export bytes; with its payload cut short, a byte of it
# flipped, or none (the prebuilt reader itself), one line on standard error
# says so and the status is the fatal one, 255.
# stamped_reader.sh READER PREBUILT SCRATCH_DIR
set -uo pipefail
reader=$(realpath "$1") prebuilt=$(realpath "$2") scratch=$3
failures=0
rm -rf "$scratch" && mkdir -p "$scratch/bin" "$scratch/run"
cd "$scratch/run" || exit 1

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The three outputs of a run, in one file.
outputs() {
    { "$@" --help; echo "status $?"; "$@" --version; echo "status $?"; "$@" --export -; echo "status $?"; } 2>&1
}
outputs "$reader" >"$scratch/want"
grep -q '^Usage: ' "$scratch/want" || fail "the stamped reader gives no help: $(head -3 "$scratch/want")"

strip -o "$scratch/bin/stripped" "$reader"
cp "$reader" "$scratch/bin/copied"
mv "$scratch/bin/copied" "$scratch/bin/renamed"
ln -s "$scratch/bin/renamed" "$scratch/linked"
for way in "$scratch/bin/stripped" "$scratch/bin/renamed" "$scratch/linked" "env PATH=$scratch/bin renamed"; do
    # shellcheck disable=SC2086 # the PATH run is a command with words
    if ! outputs $way | cmp -s - "$scratch/want"; then
        fail "run as $way: not the stamped reader's outputs"
        outputs $way | diff "$scratch/want" - | head -5 >&2
    fi
done
[ "$(stat -c %s "$scratch/bin/stripped")" -lt "$(stat -c %s "$reader")" ] || fail "strip took nothing off"

# The payload's section, where the file holds it.
read -r offset size < <(readelf -W -S "$reader" | sed -n 's/^ *\[ *[0-9]*\] \.zoqdox  *[A-Z]*  *[0-9a-f]*  *\([0-9a-f]*\) \([0-9a-f]*\) .*/\1 \2/p')
[ -n "${offset:-}" ] || { fail "the stamped reader has no .zoqdox section"; exit 1; }
offset=$((16#$offset)) size=$((16#$size))
head -c -1 "$reader" >"$scratch/bin/cut"
cp "$reader" "$scratch/bin/flipped"
python3 - "$scratch/bin/flipped" "$((offset + size / 2))" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(int(sys.argv[2]))
    byte = f.read(1)[0]
    f.seek(int(sys.argv[2]))
    f.write(bytes([byte ^ 0x20]))
PY
cp "$prebuilt" "$scratch/bin/bare"
chmod +x "$scratch/bin/"*
for c in "cut|it is cut short" "flipped|its checksum does not match" "bare|the program holds no payload"; do
    name=${c%%|*} why=${c#*|}
    for args in "" "--help"; do
        "$scratch/bin/$name" $args >"$scratch/out" 2>"$scratch/err" </dev/null
        status=$?
        want="$name: the manual this reader should carry cannot be read: $why; make the reader again with zoqdox-make"
        [ "$status" -eq 255 ] || fail "$name $args: status $status, not 255"
        [ ! -s "$scratch/out" ] || fail "$name $args: wrote to standard output"
        [ "$(cat "$scratch/err")" = "$want" ] || fail "$name $args: said \"$(cat "$scratch/err")\", not \"$want\""
    done
done
exit $((failures > 0))
