#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer into build-asan/, then runs the unit tests and the
# end-to-end playthrough (the real game to an ending and a window close) under them.
# Then with ThreadSanitizer into build-tsan/: the loading's unit tests and the playthrough,
# and the game started with pictures
# whose bodies are noise, which its decoding thread finds while the drawing thread works
# (tests/e2e/corrupt_pictures.sh).
# Any sanitizer report fails the run: the first error stops the process with status 23
# (a leak is reported when the process exits, with the same status), and the tests
# treat that status as a failure.
#
# Run from the repo root on an X display (make test runs it under xvfb-run):
#   tests/sanitize.sh [BUILD_DIR [TSAN_BUILD_DIR]]   default build-asan and build-tsan,
#                                      directly under the repo root, as the game finds its
#                                      assets at ../../assets
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
build=${1:-build-asan}
tsan_build=${2:-build-tsan}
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
ctest --test-dir "$build" --output-on-failure --no-tests=error -L '^unit$' -j2 || status=1
ctest --test-dir "$build" --output-on-failure --no-tests=error -R '^e2e_playthrough$' || status=1
echo "sanitize: unit tests and playthrough under ASan/LSan/UBSan took $((SECONDS - start)) s"

[[ -f $tsan_build/build.ninja ]] ||
    cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFITCHECK_SANITIZE_THREAD=ON \
        -DFITCHECK_BENCH=OFF
grep -q '^FITCHECK_SANITIZE_THREAD:BOOL=ON$' "$tsan_build/CMakeCache.txt" ||
    { echo "sanitize: $tsan_build is not configured with FITCHECK_SANITIZE_THREAD=ON" >&2; exit 1; }
# Only what runs under it: the loading's tests, the game and the X helper of its tests.
cmake --build "$tsan_build" --target loader_test fitcheck xtool
export TSAN_OPTIONS=halt_on_error=1:exitcode=23:second_deadlock_stack=1:suppressions=$repo/tests/tsan.supp
start=$SECONDS
# The unit tests of the loading; the game itself loads in the playthrough. Under this
# sanitizer a test that loads every picture takes half a minute, so not all of them (they
# run under ASan above).
ctest --test-dir "$tsan_build" --output-on-failure --no-tests=error -R '^Loader\.' -j2 || status=1
ctest --test-dir "$tsan_build" --output-on-failure --no-tests=error -R '^e2e_playthrough$' || status=1
FITCHECK_BIN=$repo/$tsan_build/bin/fitcheck XTOOL=$repo/$tsan_build/bin/xtool FITCHECK_ASSETS=$repo/assets \
    E2E_SCRATCH=$repo/$tsan_build/e2e-corrupt-pictures bash tests/e2e/corrupt_pictures.sh || status=1
echo "sanitize: unit tests, playthrough and corrupt pictures under TSan took $((SECONDS - start)) s"
exit "$status"
