#!/usr/bin/env bash
# Builds and runs every test: unit and picture tests, the black-box VST3 host tests, the Ardour
# host test, the ThreadSanitizer engine tests, a bounded fuzzing run of the state loader, a
# replay of the regression inputs through the views and the item-lifetime tests under
# AddressSanitizer.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/setup.sh" --tests

# Unformatted code fails first, before minutes of building.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror) \
    || { echo "format: run clang-format -i on the files above" >&2; exit 1; }

start=$(date +%s)
mkdir -p "$buildDir" "$buildDir-fuzz"
configure -DQUELVISTO_BUILD_TESTS=ON -DQUELVISTO_BUILD_BENCH=ON -DQUELVISTO_BUILD_TSAN=ON \
    -DQUELVISTO_SANITIZED_BUNDLE="$buildDir-fuzz/Quelvisto_artefacts/Release/VST3/Quelvisto.vst3"

# The fuzzer needs clang and sanitizers over all code: a build folder of its own. Its bundle is
# the one the host's editor lifecycle test loads under AddressSanitizer. It builds beside the
# main build with half the jobs, and the main build's tests run while it finishes, so that
# neither build's last long compiles leave a core idle.
CC=clang CXX=clang++ buildDir="$buildDir-fuzz" configure \
    -DQUELVISTO_BUILD_TESTS=OFF -DQUELVISTO_BUILD_BENCH=OFF -DQUELVISTO_BUILD_FUZZ=ON
ninja -C "$buildDir-fuzz" -j "$(( (jobs + 1) / 2 ))" QuelvistoStateFuzzer QuelvistoViewFuzzer \
    QuelvistoAddressSanitizerTests QuelvistoExportSanitizerTest Quelvisto_VST3 \
    > "$buildDir-fuzz/build.log" 2>&1 &
fuzzBuild=$!
ninja -C "$buildDir" -j "$jobs" || { wait "$fuzzBuild" || true; exit 1; }
echo "main build took $(( $(date +%s) - start )) s"

status=0
sanitizedHost='^Host\.EditorLifecycleUnderAddressSanitizer$'
(cd "$buildDir" && ctest --output-on-failure -j "$jobs" --timeout 900 -E "$sanitizedHost") || status=1

wait "$fuzzBuild" || { cat "$buildDir-fuzz/build.log"; exit 1; }
echo "both builds done after $(( $(date +%s) - start )) s"
# The sanitized host test runs beside the fuzzing build's tests; its log follows theirs.
(cd "$buildDir" && ctest --output-on-failure --timeout 900 -R "$sanitizedHost") > "$buildDir/sanitized-host.log" 2>&1 &
sanitizedRun=$!
(cd "$buildDir-fuzz" && ctest --output-on-failure -V -j "$jobs") || status=1
wait "$sanitizedRun" || status=1
cat "$buildDir/sanitized-host.log"
exit $status
