#!/usr/bin/env bash
# Runs inside a plain Debian root that has only an X server, Mesa and the test tools (no
# SFML, no compiler): unpacks the release tarball into a folder whose path holds a
# space, starts its own Xvfb (and a window manager when asked), and plays the game from
# / through a symlink to the launcher with tests/e2e/playthrough.sh, to an ending and a
# close with status 0. With "no-opengl", starts the launcher on an X display without
# OpenGL instead (tests/e2e/no_opengl.sh): status 1 and the one line, quickly.
#
#   play_release.sh TARBALL XTOOL SCRATCH [openbox | no-opengl]
# XTOOL is the build's X helper; it links SFML too, so it runs on the release's own
# loader and libraries.
set -euo pipefail

[[ $# == 3 || ($# == 4 && ($4 == openbox || $4 == no-opengl)) ]] ||
    { echo "usage: play_release.sh TARBALL XTOOL SCRATCH [openbox | no-opengl]" >&2; exit 2; }
tarball=$1 xtool=$2 scratch=$3 wm=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
say() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ -f $tarball ]] || fail "no release tarball at $tarball (make release makes it)"
[[ -x $xtool ]] || fail "no X helper at $xtool"
# shellcheck source=/dev/null
say "on $(. /etc/os-release && echo "$PRETTY_NAME"), glibc $(getconf GNU_LIBC_VERSION | cut -d' ' -f2)"
! ls /usr/lib/*/libsfml-* >/dev/null 2>&1 || fail "this root has SFML of its own"

games="/tmp/Fit Check games"
mkdir -p "$games" /tmp/home/bin "$scratch"
tar -xzf "$tarball" -C "$games"
folders=("$games"/fitcheck-*)
[[ ${#folders[@]} == 1 && -x ${folders[0]}/fitcheck ]] || fail "the tarball does not unpack into one folder with a fitcheck launcher"
top=${folders[0]}
ln -s "$top/fitcheck" /tmp/home/bin/fitcheck
loader=("$top"/bin/*/fitcheck)
printf '#!/bin/sh\nexec "%s" --library-path "%s" "%s" "$@"\n' "${loader[0]}" "$top/lib" "$xtool" >/tmp/xtool
chmod 755 /tmp/xtool

if [[ $wm == no-opengl ]]; then
    say "starting $top through the symlink /tmp/home/bin/fitcheck on a display without OpenGL"
    FITCHECK_BIN=/tmp/home/bin/fitcheck XTOOL=/tmp/xtool FITCHECK_ASSETS=$top/assets \
        E2E_SCRATCH=$scratch/no-opengl NO_OPENGL_RELEASE=1 \
        FITCHECK_DESKTOP_ENTRY=$(echo "$top"/share/*.desktop) exec bash "$here/../e2e/no_opengl.sh"
fi

pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
# Each run has its own network namespace and /tmp, so display :1 is ours alone.
export DISPLAY=:1
Xvfb :1 -screen 0 2560x1440x24 -noreset -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
deadline=$((SECONDS + 30))
until xdotool getmouselocation >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "Xvfb did not answer within 30 s ($(tr '\n' ' ' <"$scratch/xvfb.log"))"
    sleep 0.2
done
say "Xvfb on $DISPLAY"

if [[ -n $wm ]]; then
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    deadline=$((SECONDS + 30))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((SECONDS < deadline)) || fail "openbox did not take the display within 30 s ($(tr '\n' ' ' <"$scratch/openbox.log"))"
        sleep 0.2
    done
    say "openbox $(openbox --version | head -n 1 | cut -d' ' -f2) manages the display"
fi

say "playing $top through the symlink /tmp/home/bin/fitcheck, started from /"
FITCHECK_BIN=/tmp/home/bin/fitcheck XTOOL=/tmp/xtool FITCHECK_ASSETS=$top/assets \
    E2E_SCRATCH=$scratch/e2e E2E_START_DIR=/ E2E_WM=$wm bash "$here/../e2e/playthrough.sh"
