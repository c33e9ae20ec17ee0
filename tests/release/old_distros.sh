#!/usr/bin/env bash
# Plays the release on systems older than the build's, from the host side (make test runs
# it after CTest): a plain Debian 11 (bullseye) root, and a plain Debian 12 (bookworm)
# root under the openbox window manager, and there on an X display without OpenGL (GLX):
# status 1 and one line. Each root has only an X server, Mesa's GL
# libraries and the test tools; scripts/in-root makes it once under .buildroot/<suite>
# and makes it anew only when its package list below changes.
#
#   tests/release/old_distros.sh [BUILD_DIR]     (make release first)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
build=${1:-build}
[[ $build == /* ]] || build=$repo/$build
tarballs=("$build"/release/fitcheck-*-linux-x86_64.tar.gz)
[[ ${#tarballs[@]} == 1 && -f ${tarballs[0]} ]] ||
    { echo "old_distros: no single release tarball in $build/release (run make release)" >&2; exit 1; }
[[ -x $build/bin/xtool ]] || { echo "old_distros: no $build/bin/xtool (run make build)" >&2; exit 1; }

base="xvfb xauth xdotool libgl1 libglx-mesa0 libgl1-mesa-dri"
runs=("bullseye|$base|" "bookworm|$base x11-utils openbox|openbox" "bookworm|$base x11-utils openbox|no-opengl")

start=$SECONDS
for run in "${runs[@]}"; do
    IFS='|' read -r suite packages wm <<<"$run"
    export FITCHECK_ROOT_NAME=$suite FITCHECK_ROOT_SUITE=$suite FITCHECK_ROOT_PACKAGES=$packages
    t=$SECONDS
    "$repo/scripts/in-root" --setup
    made=$((SECONDS - t))
    t=$SECONDS
    scratch=$build/release-tests/$suite${wm:+-$wm}
    echo "=== the release on Debian $suite${wm:+ ($wm)}"
    if ! "$repo/scripts/in-root" bash "$repo/tests/release/play_release.sh" "${tarballs[0]}" \
        "$build/bin/xtool" "$scratch" ${wm:+"$wm"}; then
        echo "old_distros: FAIL: the release did not pass on Debian $suite${wm:+ ($wm)} (files in $scratch)" >&2
        exit 1
    fi
    echo "=== Debian $suite: passed in $((SECONDS - t)) s (root ready in $made s)"
done
echo "old_distros: the release played on Debian bullseye and bookworm, and said why it cannot on a display without OpenGL, in $((SECONDS - start)) s"
