#!/usr/bin/env bash
# Installs Fit Check into a temporary prefix with 'cmake --install', checks the
# layout, validates the desktop entry and the AppStream metainfo, starts the
# installed game from / through the launcher on PATH (as the desktop entry does),
# and finally uninstalls it the way the README says, from the install manifest.
#
# Environment (set by CTest): BUILD_DIR, SOURCE_DIR, XTOOL, FITCHECK_APP_ID, SCRATCH.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}" "${XTOOL:?}" "${FITCHECK_APP_ID:?}" "${SCRATCH:?}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fresh_scratch
prefix="$SCRATCH/prefix with space"

step "cmake --install $BUILD_DIR --prefix '$prefix'"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$SCRATCH/install.log" || {
    cat "$SCRATCH/install.log" >&2
    fail "cmake --install failed"
}
cp "$manifest" "$SCRATCH/install_manifest.txt"
restore_manifest

check_tree "$prefix"

# The manual page names the paths of this install (it is written when installing) and
# the version the game reports.
man=$prefix/share/man/man6/fitcheck.6
[[ -f $man ]] || fail "no manual page at $man"
exe=$(realpath "$prefix/bin/fitcheck")
for path in "$prefix/bin/fitcheck" "$exe" "$prefix/share/fitcheck/assets" "$(dirname "$(dirname "$(dirname "$exe")")")/assets"; do
    grep -qxF ".I ${path//-/\\-}" "$man" || fail "the manual page does not name $path"
done
version=$("$exe" --version) || fail "$exe --version failed"
grep -qF "\"Fit Check ${version#fitcheck }\"" "$man" || fail "the manual page is not for ${version#fitcheck }"
step "manual page $man names the installed paths and version ${version#fitcheck }"

while read -r f || [[ -n $f ]]; do
    [[ $f == "$prefix"/* ]] || fail "the install wrote $f, outside the prefix"
done <"$SCRATCH/install_manifest.txt"
step "all $(grep -c "" "$SCRATCH/install_manifest.txt") installed paths lie inside the prefix"

start_installed "$prefix"

step "uninstalling: xargs -d '\\n' rm -f < install_manifest.txt"
xargs -d '\n' rm -f <"$SCRATCH/install_manifest.txt"
left=$(find "$prefix" ! -type d | head -n 5)
[[ -z $left ]] || fail "files left after uninstalling from the manifest: $left"
step "nothing but empty directories left in the prefix"
echo "install test passed"
