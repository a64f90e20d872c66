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
# The web backend, as Emscripten compiles it: its compile commands with the
# target, system headers and definitions em++ gives clang (em++ --cflags);
# without them clang-tidy reads the host's headers and finds no emscripten.h.
web_db="$build/tests/web/build-web/compile_commands.json"
[ -f "$web_db" ] || { echo "check-style: no $web_db; the browser suite's tests build it" >&2; exit 1; }
web_tidy="$(mktemp -d)"
trap 'rm -rf "$web_tidy"' EXIT
emscripten_flags=$(em++ --cflags)
sed -E "s|\"command\": \"[^ ]*em\+\+ |\"command\": \"clang++ $emscripten_flags |" "$web_db" >"$web_tidy/compile_commands.json"
web=()
for f in $(git ls-files 'platform/web/*.cpp'); do
    grep -q "\"file\": \"[^\"]*/$f\"" "$web_db" && web+=("$f")
done
((${#web[@]})) || { echo "check-style: $web_db compiles none of platform/web/" >&2; exit 1; }
if ! printf '%s\n' "${web[@]}" |
        xargs -P "$(nproc)" -n 4 clang-tidy -p "$web_tidy" --quiet --warnings-as-errors='*' 2>/dev/null; then
    echo "check-style: clang-tidy warns on the web backend (see above)" >&2
    exit 1
fi
# The Windows backend, as MinGW-w64 compiles it: clang for that target,
# with MinGW's C++ library and Windows headers in place of the host's (its
# GCC's own intrinsics headers are not clang's: clang brings its own).
windows_db="$windows_build/compile_commands.json"
[ -f "$windows_db" ] || { echo "check-style: no $windows_db; scripts/test.sh builds it (cmake --preset windows)" >&2; exit 1; }
windows_tidy="$(mktemp -d)"
trap 'rm -rf "$web_tidy" "$windows_tidy"' EXIT
mingw_flags="--target=x86_64-w64-mingw32 -nostdinc++ -nostdlibinc"
while read -r dir; do
    case "$dir" in
        */include | */include-fixed) ;;
        *) mingw_flags+=" -isystem $(realpath "$dir")" ;;
    esac
done < <(x86_64-w64-mingw32-g++-posix -xc++ -E -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | sed -n 's/^ \(\/.*\)/\1/p')
mingw_flags+=" -isystem /usr/x86_64-w64-mingw32/include"
sed -E "s|\"command\": \"[^ ]*x86_64-w64-mingw32-g\+\+-posix |\"command\": \"clang++ $mingw_flags |" "$windows_db" \
    >"$windows_tidy/compile_commands.json"
windows=()
for f in $(git ls-files 'platform/windows/*.cpp'); do
    grep -q "\"file\": \"[^\"]*/$f\"" "$windows_db" && windows+=("$f")
done
((${#windows[@]})) || { echo "check-style: $windows_db compiles none of platform/windows/" >&2; exit 1; }
if ! printf '%s\n' "${windows[@]}" |
        xargs -P "$(nproc)" -n 4 clang-tidy -p "$windows_tidy" --quiet --warnings-as-errors='*' \
            --extra-arg=-Wno-unknown-warning-option 2>/dev/null; then
    echo "check-style: clang-tidy warns on the Windows backend (see above)" >&2
    exit 1
fi
echo "check-style: ${#sources[@]} files formatted, $((${#product[@]} + ${#web[@]} + ${#windows[@]})) product files without tidy warnings"
bash scripts/lint.sh
