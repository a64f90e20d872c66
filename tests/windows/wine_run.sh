#!/usr/bin/env bash
# Runs the Windows build's tests under wine, in a prefix of the build tree.
#
#   wine_run.sh PREFIX start        creates the prefix once, starts a wine server that stays
#   wine_run.sh PREFIX stop         ends the wine server
#   wine_run.sh PREFIX plain EXE ARG...
#                                   runs EXE as it is (a program that needs no console), with
#                                   a server started first as by start
#   wine_run.sh PREFIX run EXE ARG...
#                                   runs EXE in an 80x25 pty (wine gives a console program
#                                   a console only on a terminal), waits for it, and exits
#                                   with its status; its standard error is shown after
#
# With a server of its own kept running, a run ends when its program ends,
# instead of waiting about 3 s for wine's services to let go of the pty.
set -euo pipefail
# No menu builder: it would make desktop menu folders in the user's home.
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine makes file names in the locale's character set: in C or POSIX (a
# bare system's root shell) no name beyond ASCII could be made.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
action="$2"
shift 2
start_server() {
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        mkdir -p "$WINEPREFIX"
        wine wineboot --init </dev/null >/dev/null 2>&1
        wineserver -w
    fi
    # Status 2 when a server is running already: it stays. A new one gets
    # wine's services started at once, with no output of a test's to hold.
    if wineserver -p </dev/null >/dev/null 2>&1; then
        wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    fi
}
case "$action" in
start)
    start_server
    ;;
plain)
    start_server
    exec wine "$@"
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
run)
    errors=$(mktemp)
    trap 'rm -f "$errors"' EXIT
    command="stty cols 80 rows 25; exec wine"
    for word in "$@"; do command+=" $(printf '%q' "$word")"; done
    status=0
    script -qfec "$command 2>$(printf '%q' "$errors")" /dev/null </dev/null >/dev/null || status=$?
    cat "$errors" >&2
    exit "$status"
    ;;
*)
    echo "usage: wine_run.sh PREFIX start|stop|plain|run EXE [ARG...]" >&2
    exit 2
    ;;
esac
