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

cmake --preset "$preset" -DZOQDOX_TESTS=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"

# The reader for the Windows console, cross-built, and its tests under wine.
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
