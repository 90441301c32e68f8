#!/usr/bin/env bash
# Fetches JUCE 8.0.6 (Debian 13's source package, Debian patches applied) into a cache outside
# the work tree and prints the unpacked folder. The system's apt set-up is left untouched: apt
# runs with its own sources list, lists folder and an empty sources.list.d.
set -euo pipefail

version="8.0.6"
cacheRoot="${QUELVISTO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quelvisto}"
target="$cacheRoot/juce-$version"

if [ -f "$target/CMakeLists.txt" ] && [ -d "$target/modules/juce_core" ]; then
    echo "$target"
    exit 0
fi

# The Debian mirror this machine already uses, read from its own apt sources.
mirrorUri()
{
    local uri
    uri=$(grep -hsE '^[[:space:]]*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null \
            | awk '{print $2}' | grep -E '/debian/?$' | head -n 1 || true)
    if [ -z "$uri" ]; then
        uri=$(grep -hsE '^[[:space:]]*deb(-src)?[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
                | sed -E 's/\[[^]]*\]//' | awk '{print $2}' | grep -E '/debian/?$' | head -n 1 || true)
    fi
    echo "${uri%/}"
}

mirror=$(mirrorUri)
if [ -z "$mirror" ]; then
    echo "fetch-juce: no Debian archive found in the apt sources" >&2
    exit 1
fi

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/parts" "$work/cache/archives/partial" "$work/src"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$keyring] $mirror trixie main" > "$work/sources.list"

aptOptions=(
    -o "Dir::Etc::sourcelist=$work/sources.list"
    -o "Dir::Etc::sourceparts=$work/parts"
    -o "Dir::State::lists=$work/lists"
    -o "Dir::Cache=$work/cache"
    -o "APT::Get::List-Cleanup=0"
)

apt-get "${aptOptions[@]}" update -q >&2
(cd "$work/src" && apt-get "${aptOptions[@]}" source -q juce >&2)

unpacked=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "juce-$version*" | head -n 1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/CMakeLists.txt" ]; then
    echo "fetch-juce: apt-get source did not unpack JUCE" >&2
    exit 1
fi

mkdir -p "$cacheRoot"
rm -rf "$target.partial"
mv "$unpacked" "$target.partial"
mv "$target.partial" "$target"
echo "$target"
