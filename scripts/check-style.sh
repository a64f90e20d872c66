#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format, when
# clang-tidy (.clang-tidy) warns on the product code compiled in BUILD
# (default: build, which must have been configured: it reads
# compile_commands.json) or in the browser suite's web build there
# (BUILD/tests/web/build-web, made by its tests) or in the Windows build
# (WINDOWS_BUILD, default build-windows, made by scripts/test.sh), or when
# scripts/lint.sh
# finds fault with the JavaScript, Python or shell scripts. A GCC-only
# warning option in the database is not clang's to know, hence
# -Wno-unknown-warning-option.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
windows_build=${2:-build-windows}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "check-style: files differ from .clang-format (clang-format -i FILE mends them)" >&2
    exit 1
fi

# Product code only, and only what this build compiles (the web backend is
# compiled by another toolchain: below).
db="$build/compile_commands.json"
[ -f "$db" ] || { echo "check-style: no $db; configure the build first" >&2; exit 1; }
product=()
for f in $(git ls-files '*.cpp' | grep -vE '^(tests|bench|fuzz)/'); do
    grep -q "\"file\": \"[^\"]*/$f\"" "$db" && product+=("$f")
done
if ! printf '%s\n' "${product[@]}" |
        xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
            --extra-arg=-Wno-unknown-warning-option 2>/dev/null; then
    echo "check-style: clang-tidy warns (see above)" >&2
    exit 1
fi
# A cross-compiled backend: clang-tidy on the files of FOLDER (platform/NAME)
# that the compile database DB compiles, with each command's COMPILER
# replaced by clang and FLAGS, the target and headers that compiler gives;
# without them clang-tidy reads the host's headers. HINT says what makes DB.
# The files it read are counted in `cross`.
tidy_dirs=()
trap 'rm -rf "${tidy_dirs[@]}"' EXIT
cross=0
tidy_cross() {
    local name=$1 db=$2 compiler=$3 flags=$4 folder=$5 hint=$6
    [ -f "$db" ] || { echo "check-style: no $db; $hint" >&2; exit 1; }
    local dir
    dir="$(mktemp -d)"
    tidy_dirs+=("$dir")
    sed -E "s|\"command\": \"[^ ]*$compiler |\"command\": \"clang++ $flags |" "$db" >"$dir/compile_commands.json"
    local files=() f
    for f in $(git ls-files "$folder/*.cpp"); do
        grep -q "\"file\": \"[^\"]*/$f\"" "$db" && files+=("$f")
    done
    ((${#files[@]})) || { echo "check-style: $db compiles none of $folder/" >&2; exit 1; }
    if ! printf '%s\n' "${files[@]}" |
            xargs -P "$(nproc)" -n 4 clang-tidy -p "$dir" --quiet --warnings-as-errors='*' \
                --extra-arg=-Wno-unknown-warning-option 2>/dev/null; then
        echo "check-style: clang-tidy warns on the $name backend (see above)" >&2
        exit 1
    fi
    cross=$((cross + ${#files[@]}))
}

# The web backend, as Emscripten compiles it: the target, system headers and
# definitions em++ gives clang (em++ --cflags).
tidy_cross web "$build/tests/web/build-web/compile_commands.json" 'em\+\+' "$(em++ --cflags)" \
    platform/web "the browser suite's tests build it"
# The Windows backend, as MinGW-w64 compiles it: clang for that target,
# with MinGW's C++ library and Windows headers in place of the host's (its
# GCC's own intrinsics headers are not clang's: clang brings its own).
mingw_flags="--target=x86_64-w64-mingw32 -nostdinc++ -nostdlibinc"
while read -r dir; do
    case "$dir" in
        */include | */include-fixed) ;;
        *) mingw_flags+=" -isystem $(realpath "$dir")" ;;
    esac
done < <(x86_64-w64-mingw32-g++-posix -xc++ -E -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | sed -n 's/^ \(\/.*\)/\1/p')
mingw_flags+=" -isystem /usr/x86_64-w64-mingw32/include"
tidy_cross Windows "$windows_build/compile_commands.json" 'x86_64-w64-mingw32-g\+\+-posix' "$mingw_flags" \
    platform/windows "scripts/test.sh builds it (cmake --preset windows)"
echo "check-style: ${#sources[@]} files formatted, $((${#product[@]} + cross)) product files without tidy warnings"
bash scripts/lint.sh
