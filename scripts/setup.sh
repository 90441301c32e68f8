#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing: installs the missing packages (as root,
# or through sudo) and unpacks JUCE 8.0.6 into the user's cache. Safe to run again.
#
#   scripts/setup.sh          what building the plug-in and scripts/run.sh need
#   scripts/setup.sh --tests  also what the test suite needs (XTest, clang's fuzzer, Ardour)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

buildPackages=(
    cmake ninja-build g++ pkgconf ccache dpkg-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev libxcursor-dev
    libxext-dev libxinerama-dev libxrandr-dev libxi-dev libgl-dev libpng-dev libjpeg-dev
    zlib1g-dev libfftw3-dev libgtest-dev libbenchmark-dev
)
# scripts/run.sh shows the editor on a private X server when there is no display.
runPackages=(
    xvfb xauth x11-utils
)
testPackages=(
    libxtst-dev clang libclang-rt-14-dev clang-format ardour
    libgl1-mesa-dri libglx-mesa0 mesa-utils
)

packages=("${buildPackages[@]}" "${runPackages[@]}")
if [ "${1:-}" = "--tests" ]; then
    packages+=("${testPackages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    asRoot=()
    if [ "$(id -u)" -ne 0 ]; then
        asRoot=(sudo)
    fi
    "${asRoot[@]}" apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive "${asRoot[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

"$here/fetch-juce.sh" > /dev/null
