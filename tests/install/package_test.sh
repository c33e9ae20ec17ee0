#!/usr/bin/env bash
# Makes the CPack tarball, unpacks it into a temporary directory, checks the
# layout, validates the desktop entry and metainfo inside it, and starts the game
# from the unpacked tree (from /, through its bin/fitcheck).
#
# Environment (set by CTest): BUILD_DIR, SOURCE_DIR, XTOOL, FITCHECK_APP_ID, SCRATCH.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}" "${XTOOL:?}" "${FITCHECK_APP_ID:?}" "${SCRATCH:?}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fresh_scratch
mkdir -p "$SCRATCH/unpacked"

step "cpack -G TGZ"
cpack -G TGZ --config "$BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH/cpack" >"$SCRATCH/cpack.log" || {
    cat "$SCRATCH/cpack.log" >&2
    fail "cpack failed"
}
restore_manifest
tarballs=("$SCRATCH"/cpack/fitcheck-*.tar.gz)
((${#tarballs[@]} == 1)) && [[ -f ${tarballs[0]} ]] || fail "cpack made no fitcheck-*.tar.gz"
tarball=${tarballs[0]}
step "$(basename "$tarball"): $(du -h "$tarball" | cut -f1)"

tar -xzf "$tarball" -C "$SCRATCH/unpacked"
top=$SCRATCH/unpacked/$(basename "$tarball" .tar.gz)
[[ -d $top ]] || fail "the tarball has no top directory $(basename "$top")"
# Move it once more, so nothing can depend on where cpack staged it.
mv "$top" "$SCRATCH/unpacked/moved"
top=$SCRATCH/unpacked/moved

check_tree "$top"
exe=$(realpath "$top/bin/fitcheck")
if command -v readelf >/dev/null && readelf -S "$exe" | grep -q '\.debug_info'; then
    fail "the packed executable still carries debug information"
fi
start_installed "$top"
echo "package test passed"
