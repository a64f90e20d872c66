#!/usr/bin/env bash
# One author's reader made both ways: the example author's build tree
# configured again with the settings of tests/authoring/jardin (an accented
# title and farewell, the example's art, a manual grown from the example's
# to nearly fill a 1 000 000-byte image), and zoqdox-make given the same
# settings file with no compiler on PATH. The two Linux readers are the same
# bytes, and give the same --help, --version and --export, the export being
# the manual in code page 437 with CR LF. The author's folder stays in
# CASE_DIR/author for the other faces' tests, the export as
# CASE_DIR/export.txt.
# author_case.sh SOURCE_DIR EXAMPLE_DIR CASE_DIR
# EXAMPLE_DIR is where tests/authoring/build_example.sh builds the example;
# when it holds no build (this test run alone), it is built first. Only the
# payload's steps run again there: the prebuilt reader and the tools do not
# depend on the settings.
set -uo pipefail
src=$(realpath "$1") example=$2 case_dir=$3
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
if [ ! -f "$example/build/CMakeCache.txt" ]; then
    bash "$src/tests/authoring/build_example.sh" "$src" "$example" >/dev/null || exit 1
fi
tree=$(realpath "$example/build")
rm -rf "$case_dir" && mkdir -p "$case_dir/author" "$case_dir/tools/readers" "$case_dir/empty" || exit 1
case_dir=$(realpath "$case_dir")
author=$case_dir/author
cp "$src/tests/authoring/jardin/jardin.conf" "$src/examples/author/menu.screen" \
    "$src/examples/author/closing.screen" "$author/"

# The manual: the example's, once a chapter, until the next chapter would
# not fit; then a last line a search from the top must reach. Its size in
# the image is what the image builder counts: each character one byte (the
# UTF-8 continuation bytes not counted), its NUL and its 4-byte table entry.
image_bytes=$(sed -n 's/^ZOQDOX_IMAGE_BYTES *= *//p' "$author/jardin.conf")
LC_ALL=C awk -v limit="$image_bytes" '
    function bytes(s) { gsub(/[\200-\277]/, "", s); return length(s) + 5 }
    { seed[n++] = $0; chapter += bytes($0) }
    END {
        used = 6
        for (c = 1; ; c++) {
            heading = sprintf("Chapter %d of the seasons", c)
            if (used + bytes(heading) + 10 + chapter + 100 > limit) break
            print heading; print ""
            for (i = 0; i < n; i++) print seed[i]
            print ""
            used += bytes(heading) + 10 + chapter
        }
        print "The last word of the handbook: zinnia."
    }' "$src/examples/author/manual.txt" >"$author/jardin.txt"
# Near the image's size: it does not fit one 1 % smaller.
if "$tree/zoqdox-image" --check --image-bytes $((image_bytes * 99 / 100)) "$author/jardin.txt" 2>/dev/null; then
    fail "the manual fits an image 1 % smaller: it does not test a large one"
fi

# The settings file as -D options for the build: NAME = value, a value
# perhaps in double quotes, file names from the file's folder.
settings=()
while IFS= read -r line; do
    [[ $line =~ ^([A-Z_]+)\ *=\ *(.*)$ ]] || continue
    name=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]}
    [[ $value =~ ^\"(.*)\"$ ]] && value=${BASH_REMATCH[1]}
    case $name in *_MANUAL | *_ART) value=$author/$value ;; esac
    settings+=("-D$name=$value")
done <"$author/jardin.conf"
cmake -S "$src" -B "$tree" "${settings[@]}" >/dev/null || exit 1
cmake --build "$tree" --target zoqdox_stamped >/dev/null || exit 1
built=$tree/jardin

cp "$tree/zoqdox-make" "$tree/zoqdox-image" "$tree/zoqdox-pack" "$case_dir/tools/"
cp "$tree/readers/"* "$case_dir/tools/readers/"
env -i "PATH=$case_dir/empty" "$case_dir/tools/zoqdox-make" "$author/jardin.conf" --out "$case_dir/made" --linux ||
    exit 1
made=$case_dir/made/jardin
cmp "$made" "$built" || fail "zoqdox-make's reader is not the build's"

[ "$("$built" --version)" = "jardin (Le Jardin d'Été) 3.0" ] || fail "the build's reader: $("$built" --version 2>&1)"
for option in --help --version; do
    [ "$("$made" "$option" 2>&1)" = "$("$built" "$option" 2>&1)" ] || fail "$option differs"
done
"$built" --export "$case_dir/export.txt" || fail "the build's reader did not export"
"$made" --export - | cmp - "$case_dir/export.txt" || fail "the two exports differ"
sed 's/$/\r/' "$author/jardin.txt" | iconv -f UTF-8 -t CP437 | cmp - "$case_dir/export.txt" ||
    fail "the export is not the manual in code page 437 with CR LF"
exit $((failures > 0))
