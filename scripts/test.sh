#!/usr/bin/env bash
# Builds and runs every test: unit and picture tests, the black-box VST3 host tests, the Ardour
# host test, the ThreadSanitizer engine tests and a bounded fuzzing run of the state loader.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/setup.sh" --tests

start=$(date +%s)
mkdir -p "$buildDir"
configure -DQUELVISTO_BUILD_TESTS=ON -DQUELVISTO_BUILD_BENCH=ON -DQUELVISTO_BUILD_TSAN=ON -DQUELVISTO_BUILD_FUZZ=ON
ninja -C "$buildDir" -j "$jobs"
echo "build took $(( $(date +%s) - start )) s"

cd "$buildDir"
ctest --output-on-failure -j "$jobs" --timeout 900
