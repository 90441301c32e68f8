# Shared by the build, run and test scripts: where things live and how CMake is called.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cacheRoot="${QUELVISTO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quelvisto}"
buildDir="${QUELVISTO_BUILD_DIR:-$root/build}"
jobs="${QUELVISTO_JOBS:-$(nproc)}"

export CCACHE_DIR="${CCACHE_DIR:-$cacheRoot/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

configure()
{
    cmake -S "$root" -B "$buildDir" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DQUELVISTO_JUCE_DIR="$cacheRoot/juce-8.0.6" \
        "$@" > "$buildDir/configure.log" 2>&1 || { cat "$buildDir/configure.log"; return 1; }
}
