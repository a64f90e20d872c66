#!/usr/bin/env bash
# Lints the tree's other languages (scripts/check-style.sh does the C++ and
# runs this): ESLint on the JavaScript (tests/web/eslint.config.mjs; ESLint
# itself is among tests/web's npm packages, which scripts/test.sh fetches),
# flake8 on the Python (.flake8), shellcheck on the shell scripts. Fails
# on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
js=()

eslint=tests/web/node_modules/.bin/eslint
if [ ! -x "$eslint" ]; then
    echo "lint: no $eslint (npm ci --prefix tests/web fetches it)" >&2
    status=1
else
    mapfile -t js < <(git ls-files '*.js' '*.mjs')
    "$eslint" --config tests/web/eslint.config.mjs --max-warnings 0 "${js[@]}" || status=1
fi

mapfile -t python < <(git ls-files '*.py')
flake8 "${python[@]}" || status=1

# Every script by name or by its first line (.ci/run has no extension).
mapfile -t shell < <(git ls-files '*.sh'
    git ls-files | grep -v '\.sh$' | while read -r f; do
        [ -f "$f" ] && head -n1 "$f" | grep -qE '^#!.*\b(ba)?sh\b' && echo "$f"
    done)
shellcheck --external-sources "${shell[@]}" || status=1

if ((status)); then
    echo "lint: findings above" >&2
    exit 1
fi
echo "lint: ${#js[@]} JavaScript, ${#python[@]} Python and ${#shell[@]} shell files clean"
