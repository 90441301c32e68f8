#!/usr/bin/env bash
# Runs a command against a private Xvfb server, for tests that need real windows.
#
#   tests/window/with-xvfb.sh COMMAND [ARGUMENTS...]      a server for this command alone
#   tests/window/with-xvfb.sh --start STATE               a server left running, named in STATE
#   tests/window/with-xvfb.sh --stop STATE                stops it
#
# The last two let CTest start one server for all windowed tests (a fixture) instead of one per
# test; STATE holds the display number and the server's process id, and the test programs find it
# through QUELVISTO_XVFB_STATE. The server picks a free display number itself (-displayfd) and keeps its atoms
# for the whole run (-noreset). Without a window manager, JUCE's windows look up window-manager
# atoms that only exist once someone has created them, and fail with BadAtom; they are created
# here first. QUELVISTO_XVFB_SCREEN sets the screen (1280x1024x24 unless given). Exits 77 (the
# test's skip code) when Xvfb or xprop is missing.
set -euo pipefail

skip()
{
    echo "with-xvfb: $1; skipping" >&2
    exit 77
}

# Starts the server, waits for its display number and creates the atoms; sets display and server.
start_server()
{
    local work=$1
    command -v Xvfb > /dev/null && command -v xprop > /dev/null || skip "Xvfb or xprop is missing"

    mkfifo "$work/displayfd"
    # Nothing of the caller's (CTest's output pipe among them) stays open in the server.
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${QUELVISTO_XVFB_SCREEN:-1280x1024x24}" \
        3> "$work/displayfd" < /dev/null > /dev/null 2> "$work/xvfb.log" &
    server=$!

    display=""
    if ! read -r -t 20 display < "$work/displayfd" || [ -z "$display" ]; then
        echo "with-xvfb: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        kill "$server" 2> /dev/null || true
        exit 1
    fi

    # Interning the atoms as the values of one atom-list property on the root window creates them.
    local atoms=(WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING
                 _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN _NET_WM_WINDOW_TYPE
                 _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO _NET_WM_ALLOWED_ACTIONS
                 _NET_WM_MOVERESIZE _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS _WIN_HINTS
                 KWM_WIN_DECORATION _KDE_NET_WM_WINDOW_TYPE_OVERRIDE)
    local list
    list=$(IFS=,; echo "${atoms[*]}")
    DISPLAY=":$display" XAUTHORITY= xprop -root -f _QUELVISTO_TEST_ATOMS 32a -set _QUELVISTO_TEST_ATOMS "$list"
}

stop_server()
{
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}

case "${1:-}" in
    --start)
        state=$2
        work="$state.d"
        rm -rf "$work" && mkdir -p "$work"
        start_server "$work"
        echo "$display $server" > "$state"
        ;;
    --stop)
        state=$2
        if [ -f "$state" ]; then
            read -r display server < "$state" || true
            # Only the server this script started: the process must still be an Xvfb.
            if [ -n "${server:-}" ] && [ "$(ps -o comm= -p "$server" 2> /dev/null)" = "Xvfb" ]; then
                kill "$server" 2> /dev/null || true
            fi
        fi
        rm -rf "$state" "$state.d"
        ;;
    *)
        work=$(mktemp -d)
        server=""
        trap '[ -n "$server" ] && stop_server "$server"; rm -rf "$work"' EXIT
        start_server "$work"
        export DISPLAY=":$display"
        unset XAUTHORITY
        status=0
        "$@" || status=$?
        exit $status
        ;;
esac
