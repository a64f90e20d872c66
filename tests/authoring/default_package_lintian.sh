#!/usr/bin/env bash
# The package of a build left at its defaults is one lintian accepts: no
# error, no warning. default_package_lintian.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1 scratch=$2
rm -rf "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
package=$(ls "$scratch"/*.deb)
# Its tags are on standard output (as root it warns about root on standard error).
if ! report=$(lintian --fail-on error,warning "$package") || [ -n "$report" ]; then
    printf '%s\n' "$report"; exit 1
fi
rm -rf "$scratch"
