#!/usr/bin/env bash
# Run by deb_test.sh inside the fresh root where apt installed the package: the game is
# on the player's PATH, reports its version, and plays to an ending under a virtual X
# server (tests/e2e/playthrough.sh with the installed game).
#
# Environment: PLAYER_PATH, FITCHECK_VERSION, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
set -euo pipefail
: "${PLAYER_PATH:?}" "${FITCHECK_VERSION:?}" "${XTOOL:?}" "${FITCHECK_ASSETS:?}" "${E2E_SCRATCH:?}"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }

found=$(PATH=$PLAYER_PATH command -v fitcheck) || fail "fitcheck is not on the player's PATH ($PLAYER_PATH)"
[[ $found == /usr/games/fitcheck ]] || fail "fitcheck on PATH is $found, not /usr/games/fitcheck"
step "command -v fitcheck: $found"

said=$(fitcheck --version) || fail "fitcheck --version failed"
[[ $said == "fitcheck $FITCHECK_VERSION" ]] || fail "fitcheck --version says '$said', not 'fitcheck $FITCHECK_VERSION'"
step "fitcheck --version: $said"

man=/usr/share/man/man6/fitcheck.6.gz
[[ -f $man ]] || fail "no manual page at $man"
grep -qxF '.I /usr/games/fitcheck' <(zcat "$man") || fail "the manual page does not name /usr/games/fitcheck"
step "manual page /usr/share/man/man6/fitcheck.6.gz"

# The same playthrough as the build's end-to-end test, with the installed game. Its
# own waits are bounded; timeout bounds the X server's start and stop as well.
FITCHECK_BIN=$found timeout 600 xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" \
    bash "$(dirname "${BASH_SOURCE[0]}")/../e2e/playthrough.sh" || fail "the playthrough of the installed game failed"
