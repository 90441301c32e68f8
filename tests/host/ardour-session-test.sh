#!/bin/bash
# Ardour session test: Ardour 7 scans the built bundle, runs the plug-in on a stereo track and
# on a bus, saves the session with the plug-in's parameters set, and a second Ardour process
# reopens it and finds the same values. Headless: the dummy audio backend, no display.
#
# usage: ardour-session-test.sh <Quelvisto.vst3>
# Exits 77 (skipped) when Ardour 7's Lua session tool or VST3 scanner is missing.
set -u

skip=77
bundle_in=$(cd "${1:?usage: ardour-session-test.sh <Quelvisto.vst3>}" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
scanner=/usr/lib/ardour7/ardour-vst3-scanner
class_id=ABCDEF019182FAEB4F72646C516C7673
# Bounds that only a hang reaches: a loaded machine runs Ardour's steps many times slower.
scan_timeout_s=300
step_timeout_s=600

if ! command -v ardour7-lua > /dev/null; then
    echo "SKIPPED: ardour7-lua not found (install Debian's ardour package to run this test)"
    exit $skip
fi

if [ ! -x "$scanner" ]; then
    echo "SKIPPED: $scanner not found"
    exit $skip
fi

fail() {
    echo "FAILED: $*"
    echo "(work folder kept: $work)"
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/quelvisto-ardour.XXXXXX")

# Ardour reads and writes its settings, caches and plug-in index under the user's folders:
# all of them go into the work folder, and only the copied bundle is on the VST3 path.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache"
export VST3_PATH="$work/vst3"
export QUELVISTO_SESSION_DIR="$work/session"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$VST3_PATH"

cp -R "$bundle_in" "$VST3_PATH/" || fail "cannot copy $bundle_in"
bundle="$VST3_PATH/$(basename "$bundle_in")"
library=$(find "$bundle/Contents" -name '*.so' | head -n 1)
[ -n "$library" ] || fail "no shared library in $bundle"

# Ardour skips a module whose file is not older than its scan.
touch -d "@$(( $(date +%s) - 10 ))" "$library"

echo "== scan"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout "$scan_timeout_s" "$scanner" -f "$bundle" || fail "the VST3 scanner failed"
grep -rqs "uid=\"$class_id\"" "$XDG_CACHE_HOME/ardour7/vst" || fail "the scanner's index does not list $class_id"

for step in create reopen; do
    echo "== $step"
    QUELVISTO_ARDOUR_STEP=$step timeout "$step_timeout_s" ardour7-lua "$here/ardour-session.lua"
    status=$?
    [ $status -eq 0 ] || fail "the $step step exited with $status"

    if [ $step = create ]; then
        session_file="$QUELVISTO_SESSION_DIR/quelvisto.ardour"
        [ -f "$session_file" ] || fail "no session file"

        # Both instances keep the plug-in's own state block, a VST3 state stream of this class.
        instances=$(grep -c "type=\"vst3\" unique-id=\"$class_id\"" "$session_file")
        [ "$instances" -eq 2 ] || fail "the session file holds $instances Quelvisto processors, not 2"

        chunks=$(grep -o '<chunk>[^<]*</chunk>' "$session_file" | sed -e 's/<[/]*chunk>//g')
        [ "$(echo "$chunks" | grep -c .)" -eq 2 ] || fail "the session file holds no state chunk for each instance"

        while read -r chunk; do
            header=$(echo "$chunk" | base64 -d 2> /dev/null | head -c 40 | tr -d '\0' | tr -c '[:print:]' '.')
            case "$header" in
                VST3*"$class_id"*) echo "ok: a state chunk for $class_id ($(echo "$chunk" | base64 -d 2> /dev/null | wc -c) bytes)" ;;
                *) fail "a state chunk does not start as a VST3 state of $class_id: $header" ;;
            esac
        done <<< "$chunks"

        # The plug-in's document inside each chunk holds the values the script set: raw choice
        # rows and the band count they give (track: 1/9 octave, 0.4 s, 3 dB, monitoring off;
        # bus: 1/1 octave, 10 s, 4.5 dB, monitoring off).
        documents=$(while read -r chunk; do
            echo "$chunk" | base64 -d 2> /dev/null | tr -d '\0' \
                | grep -a -o -E '<SpectrumMode bandCount="[0-9]+"|<PARAM id="[a-zA-Z]+" value="[^"]*"' \
                | sed -E 's/.*bandCount="([0-9]+)"/bands=\1/; s/<PARAM id="([a-zA-Z]+)" value="([^"]*)"/\1=\2/' \
                | sort | tr '\n' ' '
            echo
        done <<< "$chunks" | sort)
        expected=$(printf '%s\n' \
            "bandResolution=0.0 bands=11 drWindow=4.0 monitoring=0.0 tilt=2.0 " \
            "bandResolution=3.0 bands=93 drWindow=0.0 monitoring=0.0 tilt=1.0 " | sort)
        [ "$documents" = "$expected" ] || fail "the stored documents hold $documents"
        echo "ok: the stored documents hold the values set"
    fi
done

rm -rf "$work"
echo "PASSED"
