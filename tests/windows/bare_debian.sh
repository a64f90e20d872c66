#!/usr/bin/env bash
# The authoring package on a bare Debian of this machine's release (minbase,
# made by mmdebstrap from this machine's own Debian sources): apt installs
# it with what it pulls, no compiler, cmake or emcc is there, an ordinary
# user runs one zoqdox-make on a small manual and the example's pictures and
# gets the four outputs, and the Linux reader made there shows its menu in a
# pseudo-terminal of that root and leaves the terminal as it found it.
# bare_debian.sh SOURCE_DIR NATIVE_BUILD WINDOWS_BUILD SCRATCH_DIR
# Status 77 (skipped) without the native and web builds, without mmdebstrap,
# as a user who cannot make a user namespace, or with no answer from the
# Debian mirror.
# shellcheck disable=SC2016 # the formats of dpkg-query and apt, and the hook's "$1", are theirs to expand
set -uo pipefail

# The steps inside the root, run by mmdebstrap as its customize hook (in
# its mount namespace, with the root's /dev, /proc and /sys mounted):
# bare_debian.sh --in-root SCRATCH DEB SOURCE_DIR MENU_CHECK ROOT
if [ "${1:-}" = --in-root ]; then
    scratch=$2 deb=$3 src=$4 menu_check=$5 root=$6
    : >"$scratch/failures"
    fail() { echo "FAIL: $*" >&2; echo "$*" >>"$scratch/failures"; }
    in_root() { chroot "$root" "$@"; }
    as_author() { chroot --userspec=author:author "$root" env -i HOME=/home/author PATH=/usr/bin:/bin \
        LANG=C.UTF-8 "$@"; }

    in_root dpkg-query -W -f '${Package}\n' | sort >"$scratch/before.list"
    cp "$deb" "$root/tmp/" || exit 1
    # As an author installs a downloaded package: apt takes what it needs.
    if ! in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "./tmp/${deb##*/}" \
        >"$scratch/apt.log" 2>&1; then
        fail "apt-get install of the package: $(tail -5 "$scratch/apt.log")"
        exit 0
    fi
    in_root dpkg-query -W -f '${Package}\n' | sort >"$scratch/after.list"
    pulled=$(comm -13 "$scratch/before.list" "$scratch/after.list" | grep -vx zoqdox-authoring)
    kib=0
    if [ -n "$pulled" ]; then
        # shellcheck disable=SC2086 # one package a word
        kib=$(in_root dpkg-query -W -f '${Installed-Size}\n' $pulled | awk '{ s += $1 } END { print s + 0 }')
    fi
    {
        echo "apt pulled $(wc -w <<<"$pulled") packages beside zoqdox-authoring, $((kib / 1024)) MB installed:"
        echo "  $(paste -sd' ' <<<"$pulled")"
        grep -E '^(Need to get|After this operation)' "$scratch/apt.log" | sed 's/^/  apt: /'
    } | tee "$scratch/pulled.txt"

    in_root useradd --create-home --shell /bin/bash author || exit 1
    # What the author's PATH finds: the package's tool, and no compiler.
    as_author sh -c "command -v zoqdox-make" >/dev/null || fail "zoqdox-make is not on the author's PATH"
    for tool in cc c++ gcc g++ clang cmake emcc; do
        if found=$(as_author sh -c "command -v $tool"); then fail "$tool is in the root: $found"; fi
    done
    # The terminfo entries the reader is run with, from the base system.
    for term in xterm linux; do
        entry=
        for dir in /etc/terminfo /lib/terminfo /usr/share/terminfo; do
            [ -e "$root$dir/${term:0:1}/$term" ] && entry=$dir/${term:0:1}/$term && break
        done
        owner=$(in_root dpkg -S "${entry:-$term}" 2>/dev/null)
        [ "${owner%%:*}" = ncurses-base ] || fail "the $term entry ${entry:-(none)} is not ncurses-base's: ${owner:-none}"
    done

    garden=$root/home/author/garden
    mkdir -p "$garden" || exit 1
    cp "$src/examples/author/menu.screen" "$src/examples/author/closing.screen" \
        "$src/examples/author/copyright" "$garden/"
    # A small manual of the author's own, in UTF-8 with characters of code
    # page 437 beyond ASCII.
    cat >"$garden/manual.txt" <<'EOF'
Garden Club Handbook
════════════════════

Meetings: the first Sunday of each month, at the café by the allotments.

┌────────────┬──────────────────────────────────┐
│ Season     │ Work                             │
├────────────┼──────────────────────────────────┤
│ Spring     │ Sow peas ½ inch deep at 10 °C.   │
│ Summer     │ Water at dawn; pick the crêpes'  │
│            │ raspberries before they fall.    │
│ Autumn     │ Turn the compost: ±3 weeks.      │
└────────────┴──────────────────────────────────┘

Grüße from the committee, and à bientôt!
EOF
    # The example's identity (examples/author/README.md), as the author's
    # settings file.
    cat >"$garden/garden.conf" <<'EOF'
# The Garden Club's readers.
ZOQDOX_MANUAL = manual.txt
ZOQDOX_MENU_ART = menu.screen
ZOQDOX_CLOSING_ART = closing.screen
ZOQDOX_PROGRAM = gardenclub
ZOQDOX_TITLE = "Garden Club Handbook"
ZOQDOX_FAREWELL = "|10Happy gardening from the |14Garden Club|10, à bientôt!"
ZOQDOX_EXPORT_NAME = GARDEN.TXT
ZOQDOX_VERSION = 2.1.0
CPACK_PACKAGE_CONTACT = "Garden Club <club@example.org>"
ZOQDOX_COPYRIGHT_FILE = copyright
EOF
    in_root chown -R author:author /home/author/garden || exit 1

    # The one command.
    if ! as_author env --chdir=/home/author/garden zoqdox-make garden.conf --out dist \
        --linux --windows --web --deb >"$scratch/make.log" 2>&1; then
        fail "zoqdox-make in the root: $(cat "$scratch/make.log")"
        exit 0
    fi
    dist=$garden/dist
    made=$(cd "$dist" && find . -type f | sort | paste -sd' ' -)
    want="./gardenclub ./gardenclub.exe ./gardenclub_2.1.0_amd64.deb ./site/gardenclub-loader.js ./site/gardenclub.css"
    want+=" ./site/gardenclub.js ./site/gardenclub.wasm ./site/index.html"
    # The site's precompressed copies come beside its files.
    made_plain=$(tr ' ' '\n' <<<"$made" | grep -Ev '\.(gz|br)$' | paste -sd' ' -)
    [ "$made_plain" = "$want" ] || fail "zoqdox-make wrote $made, not $want"
    [ "$(head -c 4 "$dist/gardenclub" | od -An -c | tr -d ' ')" = "177ELF" ] || fail "gardenclub is not an ELF program"
    [ "$(head -c 2 "$dist/gardenclub.exe")" = MZ ] || fail "gardenclub.exe is not a Windows program"
    version=$(as_author /home/author/garden/dist/gardenclub --version)
    [ "$version" = "gardenclub (Garden Club Handbook) 2.1.0" ] || fail "the reader's --version: $version"
    package=$(in_root dpkg-deb -f /home/author/garden/dist/gardenclub_2.1.0_amd64.deb Package Version)
    [ "$package" = $'Package: gardenclub\nVersion: 2.1.0' ] || fail "the package: $package"

    # The reader in a pseudo-terminal of the root's own, as the author. The
    # harness watches it through /proc: in unshare mode the hook has a PID
    # namespace of its own, whose /proc is mounted here first.
    read -r self _ </proc/self/stat
    if [ "$self" != "$BASHPID" ]; then mount -t proc proc /proc || fail "no /proc of the hook's own"; fi
    if ! "$menu_check" "$root" author /home/author/garden /home/author/garden/dist/gardenclub \
        >"$scratch/menu.log" 2>&1; then
        fail "the menu in the root: $(cat "$scratch/menu.log")"
    fi
    echo finished >"$scratch/finished"
    exit 0
fi

src=$1 native=$2 windows=$3 scratch=$4
web="$native/tests/web/build-web"
[ -d "$web/readers" ] || web="$src/build-web"
menu_check=$native/tests/zoqdox_bare_root_menu
skip() { echo "skipped: $*" >&2; exit 77; }
if [ ! -x "$native/zoqdox-make" ] || [ ! -x "$menu_check" ] || [ ! -f "$web/readers/zoqdox-web.wasm" ]; then
    skip "no native build with its tests in $native or no web build beside it"
fi
command -v mmdebstrap >/dev/null || skip "no mmdebstrap (scripts/packages.sh installs it)"
# shellcheck source=/dev/null
. /etc/os-release
if [ "${ID:-}" != debian ] || [ -z "${VERSION_CODENAME:-}" ]; then skip "this machine is not a Debian release"; fi
mode=root
if [ "$(id -u)" -ne 0 ]; then
    mode=unshare
    unshare --user --map-root-user true 2>/dev/null || skip "not root, and no user namespaces for mmdebstrap"
fi

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
# This machine's own Debian sources for its release (the archive, its
# updates and security), as apt knows them; mmdebstrap's defaults where
# apt has no lists yet.
mapfile -t sources < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    "Origin: Debian" "Codename: $VERSION_CODENAME" "Identifier: Packages" 2>/dev/null | sort -u |
    awk '{ key = $1 " " $2; if (!(key in seen)) order[++n] = key; seen[key] = seen[key] " " $3 }
         END { for (i = 1; i <= n; i++) print "deb " order[i] seen[order[i]] }')
archive=http://deb.debian.org/debian/
for line in "${sources[@]}"; do
    case $line in "deb "*" $VERSION_CODENAME "*) archive=$(cut -d' ' -f2 <<<"$line") ;; esac
done
# The mirror answers, through this machine's apt settings (a proxy among them).
if ! timeout 60 /usr/lib/apt/apt-helper download-file "${archive%/}/dists/$VERSION_CODENAME/InRelease" \
    "$scratch/InRelease" >/dev/null 2>&1; then
    skip "no answer from the Debian mirror $archive"
fi

cmake "-DSOURCE=$src" "-DNATIVE=$native" "-DWINDOWS_READERS=$windows/readers" "-DWEB_READERS=$web/readers" \
    -DVERSION=1.0.0 "-DMAINTAINER=ZOQ-DoX authors <zoqdox@example.invalid>" "-DOUT=$scratch/package" \
    -P "$src/cmake/authoring_package.cmake" >/dev/null || exit 1
deb=$scratch/package/zoqdox-authoring_1.0.0_amd64.deb

# minbase and nothing more; apt's lists are kept for the install in the
# hook, so they are fetched once. The root is made in SCRATCH and removed
# after the hook.
hook=$(printf '%q ' bash "${BASH_SOURCE[0]}" --in-root "$scratch" "$deb" "$src" "$menu_check")'"$1"'
proxy=
eval "$(apt-config shell proxy Acquire::http::Proxy)"
# The mirror may be a dated copy of Debian's, whose Release files' time of
# validity has passed: the root's apt is told what this machine's may be.
options=(--variant=minbase "--mode=$mode" --format=null --skip=cleanup/apt/lists
    '--aptopt=Acquire::Check-Valid-Until "false"' "--customize-hook=$hook")
[ -z "$proxy" ] || options+=("--aptopt=Acquire::http::Proxy \"$proxy\"")
# The root's apt fetches what the package pulls from the same sources.
case "${sources[*]}" in *https://*) options+=(--include=ca-certificates) ;; esac
start=$(date +%s)
if ! TMPDIR=$scratch mmdebstrap "${options[@]}" "$VERSION_CODENAME" /dev/null "${sources[@]}" \
    >"$scratch/mmdebstrap.log" 2>&1 || [ ! -f "$scratch/finished" ]; then
    echo "FAIL: mmdebstrap or a step in the root did not finish:" >&2
    tail -20 "$scratch/mmdebstrap.log" >&2
    cat "$scratch/failures" >&2 2>/dev/null
    exit 1
fi
cat "$scratch/pulled.txt"
echo "the bare root, the install, zoqdox-make and the reader's run: $(($(date +%s) - start)) s"
if [ -s "$scratch/failures" ]; then
    echo "FAIL: in the root:" >&2
    cat "$scratch/failures" >&2
    exit 1
fi
exit 0
