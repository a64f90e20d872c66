# The Debian packages the reader and the tests need, and the one way both
# set-up scripts install them. Sourced by setup.sh and test.sh.
# shellcheck shell=bash

# Building and running the reader and its tools: compiler and build tools,
# terminfo and the print service's headers (libcups is loaded only when
# printing), the manual linter's and the font tool's libraries, and the
# compressors zoqdox-make writes a site's and a package's files with.
# shellcheck disable=SC2034 # read by the scripts that source this file
reader_packages=(
    g++ cmake ninja-build pkg-config
    libncurses-dev libcups2-dev libicu-dev libutf8proc-dev zlib1g-dev libbrotli-dev
)

# Everything else the tests and CI use.
test_packages=(
    # unit and terminal tests: googletest, the golden digest, libvterm,
    # the benchmarks, a private print server, GNU screen and tmux
    googletest libgtest-dev libgmock-dev libssl-dev libvterm-dev libbenchmark-dev
    cups-daemon cups-client screen tmux less
    # the terminfo entries of more terminals (mlterm's among them)
    ncurses-term
    # real terminals on a virtual display: the request to grow (xterm,
    # urxvt, mlterm) and urxvt's mouse, the pointer moved by xdotool
    xvfb xterm rxvt-unicode mlterm xdotool
    # the soak's file trace, the packaged reader's checks, the bare Debian
    # root the authoring package is installed into
    python3 strace dpkg-dev file lintian mmdebstrap
    # the web build and its browser suites (chromium-sandbox: the suites
    # run as an ordinary user where user namespaces are blocked)
    emscripten nodejs console-setup-linux unifont
    # the site's precompressed files (gzip is always there)
    brotli
    chromium chromium-sandbox firefox-esr
    # the Windows build and its tests under wine (script: util-linux)
    g++-mingw-w64-x86-64-posix wine wine64
    # fuzzing, the style checks and the linters
    clang libclang-rt-14-dev clang-format clang-tidy flake8 shellcheck
    # the README's pictures (scripts/render-screens.sh)
    ansilove
)
# npm comes with nodejs where that is not Debian's own package.
command -v npm >/dev/null 2>&1 || test_packages+=(npm)

# install_missing WHO PACKAGE... installs those not installed yet, as root
# or through sudo. WHO names the calling script in its messages.
install_missing() {
    local who=$1 p
    shift
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    local as_root=(env)
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "$who: packages to install (${missing[*]}) and no sudo: run as root, or install sudo" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "$who: installing ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    # No recommends: the print server alone, without its network services.
    # No questions (console-setup asks for a keyboard layout otherwise): the
    # setting goes on sudo's command line, as sudo drops the environment's.
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
