#!/usr/bin/env bash
# Runs a command against a private Xvfb server, for tests that need real windows.
#
#   tests/window/with-xvfb.sh COMMAND [ARGUMENTS...]
#
# The server picks a free display number itself (-displayfd) and keeps its atoms for the whole
# run (-noreset). Without a window manager, JUCE's windows look up window-manager atoms that only
# exist once someone has created them, and fail with BadAtom; they are created here first.
# Exits 77 (the test's skip code) when Xvfb or xprop is missing.
set -euo pipefail

if ! command -v Xvfb > /dev/null || ! command -v xprop > /dev/null; then
    echo "with-xvfb: Xvfb or xprop is missing; skipping $*" >&2
    exit 77
fi

work=$(mktemp -d)
server=""
cleanup()
{
    if [ -n "$server" ]; then
        kill "$server" 2> /dev/null || true
        wait "$server" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3> "$work/displayfd" 2> "$work/xvfb.log" &
server=$!

display=""
if ! read -r -t 20 display < "$work/displayfd" || [ -z "$display" ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY

# Interning the atoms as the values of one atom-list property on the root window creates them.
atoms=(WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING
       _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN _NET_WM_WINDOW_TYPE
       _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO _NET_WM_ALLOWED_ACTIONS
       _NET_WM_MOVERESIZE _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS _WIN_HINTS
       KWM_WIN_DECORATION _KDE_NET_WM_WINDOW_TYPE_OVERRIDE)
list=$(IFS=,; echo "${atoms[*]}")
xprop -root -f _QUELVISTO_TEST_ATOMS 32a -set _QUELVISTO_TEST_ATOMS "$list"

status=0
"$@" || status=$?
exit $status
