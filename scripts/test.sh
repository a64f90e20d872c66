#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${ZOQDOX_PRESET:-default}
bash scripts/setup.sh
ctest --preset "$preset"
