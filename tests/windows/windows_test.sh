#!/usr/bin/env bash
# Checks the Windows release from the host (make test runs it last): makes the zip
# (scripts/make-windows in the build root; SFML comes from its cache under .buildroot/
# after the first time), checks its contents and imports there (check_zip.sh) and that the
# dependency build stops cleanly when its sources are bad (deps_failures.sh) and that
# make windows works as the first command in a fresh clone, then plays
# it under Wine in a plain Debian 13 (trixie) root that scripts/in-root makes once under
# .buildroot/wine-trixie (play_wine.sh), with box_text.exe (box_text.cpp, built here with
# the same MinGW-w64) to read the game's message boxes. Skips with one line when the
# sources for the build, or the Debian package mirror for the Wine root, cannot be had.
#
#   tests/windows/windows_test.sh [BUILD_DIR]     (make release first: its loader runs xtool)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
build=${1:-build}
[[ $build == /* ]] || build=$repo/$build
skip() {
    echo "windows_test: SKIPPED: $*"
    exit 0
}
fail() {
    echo "windows_test: FAIL: $*" >&2
    exit 1
}
# run_logged LOG COMMAND...: the command's standard error shown as it comes and kept in LOG;
# its status (pipefail).
run_logged() {
    local log=$1
    shift
    { "$@" 2>&1 1>&3 3>&- | tee "$log" >&2; } 3>&1
}
tarballs=("$build"/release/fitcheck-*-linux-x86_64.tar.gz)
[[ ${#tarballs[@]} == 1 && -f ${tarballs[0]} ]] || fail "no single Linux release tarball in $build/release (run make release)"
[[ -x $build/bin/xtool ]] || fail "no $build/bin/xtool (run make build)"
scratch=$build/windows-tests
mkdir -p "$scratch"
start=$SECONDS

echo "=== the Windows release: building it"
if ! run_logged "$scratch/make.err" "$repo/scripts/in-root" --net "$repo/scripts/make-windows" "$build"; then
    grep -q "cannot fetch SFML's sources" "$scratch/make.err" &&
        skip "no sources for SFML: no vendor folder and no network (see docs/windows.md)"
    grep -q 'no MinGW-w64 C++ compiler' "$scratch/make.err" &&
        skip "no MinGW-w64 compiler here (the build root has it; see docs/windows.md)"
    fail "make-windows failed"
fi
zips=("$build"/release/fitcheck-*-windows-x86_64.zip)
[[ ${#zips[@]} == 1 && -f ${zips[0]} ]] || fail "no single Windows zip in $build/release"
built=$((SECONDS - start))

# The test's reader of message boxes (box_text.cpp), a Windows program of its own.
"$repo/scripts/in-root" x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -static -municode \
    -o "$scratch/box_text.exe" "$repo/tests/windows/box_text.cpp" || fail "box_text.cpp did not build"

echo "=== make windows as the first command in a fresh clone of the commit"
# The clone shares the build root (and SFML's Windows build cached in it), as a worktree does.
clone=$scratch/clone
rm -rf "$clone"
git clone -q --no-checkout "$repo" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
ln -s "$(cd "$repo/.buildroot" && pwd -P)" "$clone/.buildroot"
[[ ! -e $clone/build ]] || fail "the fresh clone already has a build folder"
# The source bundles beside this repo, where the clone will not look for them itself.
if [[ -z ${FITCHECK_VENDOR:-} && -d $repo/../shared/vendor ]]; then
    FITCHECK_VENDOR=$(cd "$repo/../shared/vendor" && pwd -P)
    export FITCHECK_VENDOR
fi
run_logged "$scratch/clone.err" make -C "$clone" --no-print-directory windows ||
    fail "make windows failed as the first command in a fresh clone"
clone_zips=("$clone"/build/release/fitcheck-*-windows-x86_64.zip)
[[ ${#clone_zips[@]} == 1 && -f ${clone_zips[0]} ]] || fail "make windows in a fresh clone made no zip"
rm -rf "$clone"

echo "=== the zip's contents and imports"
"$repo/scripts/in-root" bash "$repo/tests/windows/check_zip.sh" "${zips[0]}" "$scratch/zip" ||
    fail "the zip's check failed"

echo "=== SFML's build stopping cleanly on a corrupt bundle, a missing tag, no sources"
"$repo/scripts/in-root" bash "$repo/tests/windows/deps_failures.sh" "$scratch/deps" ||
    fail "the dependency build's failures were not handled"

export FITCHECK_ROOT_NAME=wine-trixie FITCHECK_ROOT_SUITE=trixie
export FITCHECK_ROOT_PACKAGES="wine wine64 xvfb xauth xdotool x11-utils openbox libgl1 libglx-mesa0 libgl1-mesa-dri unzip"
t=$SECONDS
if ! run_logged "$scratch/root.err" "$repo/scripts/in-root" --setup; then
    grep -q 'cannot reach the Debian package mirror' "$scratch/root.err" &&
        skip "no Wine: the Debian 13 root with Wine cannot be made without the Debian package mirror"
    fail "making the Debian 13 root with Wine failed"
fi
made=$((SECONDS - t))

echo "=== the Windows release under Wine"
t=$SECONDS
"$repo/scripts/in-root" bash "$repo/tests/windows/play_wine.sh" "${zips[0]}" "${tarballs[0]}" \
    "$build/bin/xtool" "$scratch/wine" "$scratch/box_text.exe" || fail "the Windows release did not pass under Wine (files in $scratch/wine)"
echo "windows_test: passed in $((SECONDS - start)) s (zip $built s, Wine root ready in $made s, under Wine $((SECONDS - t)) s)"
