#!/usr/bin/env bash
# The plug-in's main job: build Quelvisto.vst3, install it into ~/.vst3, load it in the project's
# headless host, play a 1 kHz sine and a 20 Hz-20 kHz sweep through it, and print what its
# analyzers published.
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

"$buildDir/tests/host/quelvisto-play" "$HOME/.vst3/Quelvisto.vst3"
