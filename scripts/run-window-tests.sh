#!/usr/bin/env bash
# Runs the real-window tests of the unit-test program on a private Xvfb display. A bare X server
# has no window manager, and a JUCE window aborts until the window-manager atoms it looks up exist,
# so they are interned first (as properties of the root window).
# Usage: scripts/run-window-tests.sh [build folder [further gtest options]]
set -euo pipefail
buildDir="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"

xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -c '
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE \
                _NET_WM_PING _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_WINDOW_TYPE \
                _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO _NET_FRAME_EXTENTS \
                _NET_WORKAREA _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS; do
        xprop -root -f "$atom" 32c -set "$atom" 0
    done
    "$0/tests/QuelvistoTests" --gtest_filter="*Window.*" "$@"
' "$buildDir" "${@:2}"
