#!/usr/bin/env bash
# The documented keys' test fails on a copy of the documents with a wrong
# claim planted, and passes on the copy as it is.
# Usage: documented_keys_planted.sh SOURCE_DIR TESTS_BINARY
set -euo pipefail
source_dir=$1
tests=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy() {
    rm -rf "$work/docs"
    mkdir -p "$work/docs/man"
    cp "$source_dir/README.md" "$work/docs/"
    cp "$source_dir/man/zoqdox.1.in" "$work/docs/man/"
}

run() {
    ZOQDOX_DOCUMENTS="$work/docs" "$tests" --gtest_filter='DocumentedKeys.*' >"$work/out" 2>&1
}

copy
run || { cat "$work/out"; echo "documented keys: the unchanged copy fails" >&2; exit 1; }

# name | file | sed expression
plants=(
    "README without Del|README.md|s/^| Line editor | Home, Left, Right, End, Backspace, Del |/| Line editor | Home, Left, Right, End, Backspace |/"
    "README with F3 in the viewer|README.md|s/^| | F2 | print/| | F3 | print/"
    "man page with PgUp in the menu|man/zoqdox.1.in|0,/^\\.B Enter\$/s//.B Enter\\\\fR,\\\\fP PgUp/"
    "man page without Ctrl-X|man/zoqdox.1.in|s/^\\.B Ctrl\\\\-X\$/.B Ctrl\\\\-Y/"
)
failed=0
for plant in "${plants[@]}"; do
    IFS='|' read -r name file expression <<<"$plant"
    copy
    before=$(cksum <"$work/docs/$file")
    sed -i "$expression" "$work/docs/$file"
    if [ "$(cksum <"$work/docs/$file")" = "$before" ]; then
        echo "documented keys: the plant \"$name\" changed nothing" >&2
        failed=1
    elif run; then
        echo "documented keys: $name passes" >&2
        failed=1
    elif ! grep -q 'Failure' "$work/out"; then
        cat "$work/out"
        echo "documented keys: $name fails without a failed claim" >&2
        failed=1
    fi
done
exit $failed
