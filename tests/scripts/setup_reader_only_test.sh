#!/usr/bin/env bash
# scripts/setup.sh on a bare Debian: what it asks apt for, simulated against
# the packages a minimal Debian holds (priority required, essential, apt and
# what they depend on), holds no browser, no Emscripten, no print server, no
# npm and nothing of the tests; and it builds the reader and its tools with
# every npm, npx and node command failing.
# Usage: setup_reader_only_test.sh SOURCE_DIR OUT_DIR
# Exits 77 (skipped) where apt has no package lists to simulate with.
set -euo pipefail
src=$1 out=$2
rm -rf "$out"
mkdir -p "$out/shims"
apt-cache show g++ >/dev/null 2>&1 || { echo "no apt package lists (apt-get update)"; exit 77; }

# The bare system as a dpkg status file.
base=$(apt-cache dumpavail | awk -v RS= '/\nPriority: required/ || /\nEssential: yes/ {
    sub(/^Package: /, ""); sub(/\n.*/, ""); print }' | sort -u)
# shellcheck disable=SC2086 # one word per package
apt-get -s -o Dir::State::status=/dev/null -o Debug::NoLocking=1 install $base apt |
    sed -nE 's/^Inst ([^ ]+) \(([^ ]+) .*/\1=\2/p' >"$out/bare.list"
# shellcheck disable=SC2046
apt-cache show $(cat "$out/bare.list") |
    awk -v RS= -v ORS='\n\n' '{ sub(/\n/, "\nStatus: install ok installed\n"); print }' >"$out/bare.status"

# Nothing is installed as far as setup.sh can tell; apt only simulates on
# the bare system; any npm, npx or node run is recorded and fails.
cat >"$out/shims/dpkg-query" <<'SHIM'
#!/bin/sh
exit 1
SHIM
cat >"$out/shims/sudo" <<'SHIM'
#!/bin/sh
exec "$@"
SHIM
cat >"$out/shims/apt-get" <<SHIM
#!/bin/sh
[ "\$1" = install ] || exit 0
shift
for p; do case \$p in -*) ;; *) echo "\$p" >>"$out/asked" ;; esac; done
exec /usr/bin/apt-get -s -o Dir::State::status="$out/bare.status" -o Debug::NoLocking=1 \\
    install --no-install-recommends "\$@" >"$out/simulated"
SHIM
for tool in npm npx node; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/npm-called"\nexit 1\n' "$tool" "$out" >"$out/shims/$tool"
done
chmod +x "$out/shims"/*

if ! PATH="$out/shims:$PATH" ZOQDOX_PRESET=default ZOQDOX_BUILD_DIR="$out/build" \
    bash "$src/scripts/setup.sh" >"$out/log" 2>&1; then
    cat "$out/log"
    echo "FAIL: setup.sh failed"
    exit 1
fi

status=0
fail() { echo "FAIL: $*"; status=1; }
[ -s "$out/asked" ] || fail "setup.sh asked apt for nothing"
installed=$(sed -nE 's/^Inst ([^ ]+) .*/\1/p' "$out/simulated")
grep -qx g++-12 <<<"$installed" || fail "the simulated install has no compiler: $(tail -3 "$out/simulated")"
unwanted='^(chromium.*|firefox.*|emscripten|binaryen|nodejs|npm|node-.*|cups|cups-daemon|cups-client|clang.*|llvm.*|libvterm.*|googletest|libgtest.*|libgmock.*|libbenchmark.*|tmux|screen|strace)$'
if grep -E "$unwanted" <<<"$installed"; then
    fail "setup.sh installs what only the tests need (above)"
fi
[ ! -e "$out/npm-called" ] || fail "setup.sh ran $(cat "$out/npm-called")"
for program in zoqdox zoqdox-image zoqdox-pack zoqdox-embed zoqdox-font; do
    [ -n "$(find "$out/build" -name "$program" -type f -perm -u+x)" ] || fail "setup.sh did not build $program"
done
[ ! -e "$out/build/tests" ] || fail "setup.sh built the tests"
# An ordinary user: without sudo she is told what to do, in one line; with
# it, apt asks no question although sudo drops her environment's settings.
# Where the checkout is closed to others (root's home), she runs a copy of
# the script in a temporary folder open to all.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "FAIL: as root this test needs setpriv (util-linux)"; exit 1; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
open=$(mktemp -d)
trap 'rm -rf "$open"' EXIT
mkdir "$open/no-sudo" "$open/sudo"
cp "$src/scripts/packages.sh" "$open/packages.sh"
cp "$out/shims/dpkg-query" "$open/no-sudo/dpkg-query"
for tool in bash id grep; do ln -s "$(command -v "$tool")" "$open/no-sudo/$tool"; done
# sudo as it is by default: the caller's environment reset, settings given
# on its command line kept.
cat >"$open/sudo/sudo" <<'SHIM'
#!/bin/sh
exec env -u DEBIAN_FRONTEND "$@"
SHIM
cat >"$open/sudo/apt-get" <<SHIM
#!/bin/sh
[ "\$1" = install ] && echo "\${DEBIAN_FRONTEND:-unset}" >"$open/frontend"
exit 0
SHIM
chmod a+x "$open/sudo"/*
chmod -R a+rwX "$open"
# shellcheck disable=SC2016 # expanded by the inner shell
if "${as_user[@]}" env PATH="$open/no-sudo" \
    bash -c 'source "$1/packages.sh"; install_missing setup g++' - "$open" >"$out/no-sudo.log" 2>&1; then
    fail "a user without sudo: install_missing succeeded"
elif [ "$(cat "$out/no-sudo.log")" != "setup: packages to install (g++) and no sudo: run as root, or install sudo" ]; then
    fail "a user without sudo is told: $(cat "$out/no-sudo.log")"
fi
# shellcheck disable=SC2016
if ! "${as_user[@]}" env PATH="$open/sudo:$open/no-sudo:/usr/bin:/bin" DEBIAN_FRONTEND=noninteractive \
    bash -c 'source "$1/packages.sh"; install_missing setup g++' - "$open" >"$out/sudo.log" 2>&1; then
    fail "a user with sudo: install_missing failed: $(cat "$out/sudo.log")"
elif [ "$(cat "$open/frontend" 2>/dev/null)" != noninteractive ]; then
    fail "a user with sudo: apt-get install ran with DEBIAN_FRONTEND $(cat "$open/frontend" 2>/dev/null)"
fi
echo "setup.sh installs $(wc -l <<<"$installed") packages on a bare system of $(wc -l <"$out/bare.list")"
exit "$status"
