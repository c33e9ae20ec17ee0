#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer into build-asan/, then runs the unit tests and the
# end-to-end playthrough (the real game to an ending and a window close) under them.
# Any sanitizer report fails the run: the first error stops the process with status 23
# (a leak is reported when the process exits, with the same status), and the tests
# treat that status as a failure.
#
# Run from the repo root on an X display (make test runs it under xvfb-run):
#   tests/sanitize.sh [BUILD_DIR]      default build-asan, directly under the repo root,
#                                      as the game finds its assets at ../../assets
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
build=${1:-build-asan}
cd "$repo"

[[ -f $build/build.ninja ]] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFITCHECK_SANITIZE=ON
grep -q '^FITCHECK_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" ||
    { echo "sanitize: $build is not configured with FITCHECK_SANITIZE=ON" >&2; exit 1; }
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=23
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=23
supp=$repo/tests/lsan.supp
if [[ -f $supp ]]; then
    export LSAN_OPTIONS=suppressions=$supp:print_suppressions=0
fi

start=$SECONDS
status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -L '^unit$' || status=1
ctest --test-dir "$build" --output-on-failure --no-tests=error -R '^e2e_playthrough$' || status=1
echo "sanitize: unit tests and playthrough under ASan/LSan/UBSan took $((SECONDS - start)) s"
exit "$status"
