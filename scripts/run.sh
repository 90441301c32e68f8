#!/usr/bin/env bash
# The plug-in's main job: build Quelvisto.vst3, install it into ~/.vst3, load it in the project's
# host, play a 1 kHz sine and a 20 Hz-20 kHz sweep through it with its editor open in a real
# window, print what its analyzers published, and write a screenshot of the editor as the X
# server shows it. Without a display that can be reached (DISPLAY unset or refusing), the editor
# goes onto a private Xvfb server.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/setup.sh"
mkdir -p "$buildDir"
configure -DQUELVISTO_BUILD_TESTS=ON -DQUELVISTO_BUILD_BENCH=OFF
ninja -C "$buildDir" -j "$jobs" Quelvisto_VST3 quelvisto-play

bundle="$buildDir/Quelvisto_artefacts/Release/VST3/Quelvisto.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quelvisto.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quelvisto.vst3"

screenshot="$buildDir/quelvisto-editor.png"
play=("$buildDir/tests/host/quelvisto-play" "$HOME/.vst3/Quelvisto.vst3" --screenshot "$screenshot")

if [ -n "${DISPLAY:-}" ] && xprop -root > /dev/null 2>&1; then
    "${play[@]}"
else
    echo "No X display reachable (DISPLAY=${DISPLAY:-unset}): the editor opens on a private Xvfb server"
    "$root/tests/window/with-xvfb.sh" "${play[@]}"
fi
