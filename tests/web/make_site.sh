#!/usr/bin/env bash
# An author's site made by zoqdox-make from the prebuilt web reader, as the
# authoring package holds it (the tools, the native build's readers and the
# web build's beside them), on a PATH with no compiler, cmake or emcc.
# make_site.sh NATIVE_BUILD WEB_BUILD OUT MANUAL MENU_ART CLOSING_ART IMAGE_BYTES [-DNAME=VALUE...]
# make_site.sh NATIVE_BUILD WEB_BUILD OUT --settings FILE: an author's settings file instead.
# With OUT "-", the build's own inputs: the site made must be the web
# build's site/, byte for byte, and its precompressed copies must hold the
# same files (two compressors need not write the same bytes).
set -euo pipefail
native=$(realpath "$1") web=$(realpath "$2") out=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tools/readers" "$scratch/empty"
cp "$native/zoqdox-make" "$native/zoqdox-image" "$native/zoqdox-pack" "$scratch/tools/"
cp "$native/readers/"* "$web/readers/"* "$scratch/tools/readers/"
make=(env -i "PATH=$scratch/empty" "$scratch/tools/zoqdox-make")
# The copies beside FILE hold FILE.
check_compressed() {
    local file=$1 status=0
    [ -f "$file.gz" ] || { echo "no $file.gz" >&2; return 1; }
    gzip -dc "$file.gz" | cmp - "$file" || status=1
    if [ -f "$file.br" ]; then
        brotli -dc "$file.br" | cmp - "$file" || status=1
    fi
    return $status
}
if [ "$out" = - ]; then
    "${make[@]}" "-DZOQDOX_MANUAL=$1" "-DZOQDOX_MENU_ART=$2" "-DZOQDOX_CLOSING_ART=$3" \
        "-DZOQDOX_IMAGE_BYTES=$4" "${@:5}" --web --out "$scratch/out"
    status=0
    for file in "$web/site/"*; do
        case $file in *.gz | *.br) continue ;; esac
        cmp "$file" "$scratch/out/site/${file##*/}" || status=1
        check_compressed "$scratch/out/site/${file##*/}" || status=1
    done
    made=$(find "$scratch/out/site" -type f -printf '%f\n' | sort | tr '\n' ' ')
    built=$(find "$web/site" -type f -printf '%f\n' | sort | tr '\n' ' ')
    [ "$made" = "$built" ] || { echo "the site made holds $made, the build's $built" >&2; status=1; }
    exit $status
fi
rm -rf "$out"
if [ "$1" = --settings ]; then
    "${make[@]}" "$(realpath "$2")" --web --out "$out"
    exit
fi
"${make[@]}" "-DZOQDOX_MANUAL=$(realpath "$1")" "-DZOQDOX_MENU_ART=$2" "-DZOQDOX_CLOSING_ART=$3" \
    "-DZOQDOX_IMAGE_BYTES=$4" "${@:5}" --web --out "$out"
