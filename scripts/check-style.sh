#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format, or when
# clang-tidy (.clang-tidy) warns on the product code compiled in BUILD
# (default: build, which must have been configured: it reads
# compile_commands.json). A GCC-only warning option in the database is not
# clang's to know, hence -Wno-unknown-warning-option.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "check-style: files differ from .clang-format (clang-format -i FILE mends them)" >&2
    exit 1
fi

# Product code only, and only what this build compiles (the web backend is
# compiled by another toolchain).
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
echo "check-style: ${#sources[@]} files formatted, ${#product[@]} product files without tidy warnings"
