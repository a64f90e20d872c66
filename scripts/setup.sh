#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages), then builds
# the reader, its tools and the tests.  Safe to run again: it installs only
# what is missing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${ZOQDOX_PRESET:-default}
packages=(
    g++ cmake ninja-build pkg-config
    libncurses-dev libcups2-dev libvterm-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    cups-daemon cups-client less ansilove
    clang libclang-rt-14-dev strace python3
)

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

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
