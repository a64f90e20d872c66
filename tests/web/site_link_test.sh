#!/usr/bin/env bash
# The site's link wrapper (platform/web/link.cmake): the link runs with the
# project's NODE_PATH before the caller's, and a failed link leaves no page,
# script or program in the site (nor their compressed copies), while a link that succeeds keeps them.
# site_link_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
src=$1 scratch=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# case | the link's command | its status wanted | files left
cases=(
    "failed link|echo new > p.wasm; echo new > p.js; exit 3|1|"
    "failed before writing|exit 1|1|"
    "link that succeeds|test \"\$NODE_PATH\" = /project/node:/caller/node && echo new > p.wasm|0|index.html p-loader.js p.css p.js p.js.br p.wasm p.wasm.gz"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name command want left <<<"$entry"
    rm -rf "$scratch"
    mkdir -p "$scratch/site"
    for old in index.html p-loader.js p.css p.js p.wasm p.wasm.gz p.js.br; do echo old > "$scratch/site/$old"; done
    (cd "$scratch/site" && NODE_PATH=/caller/node cmake -DNODE_PATH=/project/node -DSITE="$scratch/site" \
        -DPROGRAM=p -P "$src/platform/web/link.cmake" -- sh -c "$command" >/dev/null 2>&1)
    status=$?
    got=$(find "$scratch/site" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ' | sed 's/ $//')
    [ "$status" -eq 0 ] && status_kind=0 || status_kind=1
    [ "$status_kind" = "$want" ] || fail "$name: status $status"
    [ "$got" = "$left" ] || fail "$name: the site holds \"$got\", not \"$left\""
done
rm -rf "$scratch"
exit $((failures > 0))
