#!/usr/bin/env bash
# Installs what the tests need besides the reader's own packages, builds the
# reader (scripts/setup.sh), fetches tests/web's packages (the browser
# suite's driver, ESLint) from the npm registry, builds everything and runs
# every test, then the Windows build's under wine.
# ZOQDOX_PRESET chooses the preset (default: default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

preset=${ZOQDOX_PRESET:-default}
install_missing test "${reader_packages[@]}" "${test_packages[@]}"
bash scripts/setup.sh

# tests/web's packages, pinned in its lockfile (no browser is downloaded).
web_tests=tests/web
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
    [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    if ! npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error; then
        echo "test: npm ci in $web_tests failed: the browser tests and ESLint need its packages from the npm registry" >&2
        echo "test: (the reader itself is built; scripts/setup.sh needs no npm)" >&2
        exit 1
    fi
fi

# Every suite runs whatever an earlier one did; the summary at the end names
# what failed, and only then does the script fail.
failed=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# step NAME COMMAND...: runs one step, noting its failure and, for a test
# run, the tests ctest names as failed.
step() {
    local name=$1
    shift
    if "$@" | tee "$log"; then return 0; fi
    local tests
    tests=$(sed -n '/The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p' "$log" | paste -sd' ' -)
    failed+=("$name${tests:+: $tests}")
    return 1
}

if step "native configure" cmake --preset "$preset" -DZOQDOX_TESTS=ON >/dev/null &&
    step "native build" cmake --build --preset "$preset"; then
    step "native tests" ctest --preset "$preset" || true
fi

# The reader for the Windows console, cross-built, and its tests under wine.
if step "Windows configure" cmake --preset windows >/dev/null &&
    step "Windows build" cmake --build --preset windows; then
    step "Windows tests" ctest --preset windows || true
fi

if ((${#failed[@]})); then
    echo "test: failed:" >&2
    printf '  %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "test: every suite passed"
