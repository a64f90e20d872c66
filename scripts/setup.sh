#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages), then builds
# the reader, its tools and the tests.  Safe to run again: it installs only
# what is missing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${ZOQDOX_PRESET:-default}
packages=(
    g++ cmake ninja-build pkg-config
    libncurses-dev libcups2-dev libvterm-dev libicu-dev libutf8proc-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
    cups-daemon cups-client less ansilove
    zlib1g-dev emscripten console-setup-linux unifont chromium nodejs
    dpkg-dev file clang-format clang-tidy
    clang libclang-rt-14-dev strace python3
)
# npm comes with nodejs where that is not Debian's own package.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    # No recommends: the print server alone, without its network services.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser suite's driver, pinned in its lockfile (it downloads no browser).
web_tests=tests/web
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
    [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
