#!/usr/bin/env bash
# Checks the web release from the host (make test runs it last): makes the zip with
# scripts/make-web (its root, Emscripten's cache and SFML for the web are kept under
# .buildroot/ after the first time), checks what it holds, then plays it in headless
# Chromium in the web root (play.sh) and, at the same time, in Firefox ESR and WebKitGTK in
# a Debian 13 root under .buildroot/browsers (engines.sh). Skips with one line when the
# fork's sources cannot be had (no ../shared/vendor and no network).
#
#   tests/web/web_test.sh [BUILD_DIR]
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
build=${1:-build}
[[ $build == /* ]] || build=$repo/$build
fail() {
    echo "web_test: FAIL: $*" >&2
    exit 1
}
start=$SECONDS
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
zip=$repo/build/release/fitcheck-$version-web.zip

echo "=== the web release: building it"
log=$build/web-test-build.log
mkdir -p "$build"
if ! "$repo/scripts/make-web" >"$log" 2>&1; then
    if grep -q 'could not read from remote\|unable to access\|Could not resolve' "$log"; then
        echo "web_test: SKIPPED: the fork's sources cannot be had: $(tail -n 1 "$log")"
        exit 0
    fi
    fail "make-web: $(tail -n 5 "$log")"
fi
echo "web_test: built in $((SECONDS - start)) s: $(tail -n 1 "$log")"

# What a player downloads: the page, the game's three files, its picture worker's two, the
# app's manifest, icons and service worker, and the pictures as they are, every path relative.
listing=$(unzip -Z1 "$zip" | grep -v '^assets/' | grep -v '/$' | sort | tr '\n' ' ')
[[ $listing == "fitcheck.data fitcheck.js fitcheck.wasm icons/fitcheck-192.png icons/fitcheck-512.png icons/fitcheck-apple-180.png icons/fitcheck-maskable-512.png index.html manifest.webmanifest picture-worker.js picture-worker.wasm service-worker.js " ]] ||
    fail "the zip holds $listing, not the page, the game's files, its picture worker's and the app's"
pictures=$(unzip -Z1 "$zip" | grep '^assets/' | grep -v '/$' | sort)
[[ $pictures == "$(cd "$repo" && ls assets/img/*.png | sort)" ]] ||
    fail "the zip's pictures are not the game's: $(tr '\n' ' ' <<<"$pictures")"
size=$(stat -c %s "$zip")
echo "web_test: the zip is $((size / 1024)) KiB"
((size <= 5 * 1024 * 1024)) || fail "the zip is $size bytes, over 5 MB"
if unzip -p "$zip" index.html | grep -nE '(src|href)="(/|https?:)'; then
    fail "index.html refers to files by absolute paths"
fi

# The page's tunes and effects are the Ogg files made from the WAV ones: the mix must hold
# in them too.
echo "=== the web release: its mix"
"$repo/scripts/in-root" bash "$repo/tests/sound/mix.sh" "$repo/build/web/web-music" "$repo/build/web/web-sfx" \
    >"$build/web-test-mix.log" 2>&1 || fail "the Ogg files' mix: $(grep FAIL "$build/web-test-mix.log" | head -n 3)"
grep -- '--- the tunes as heard' "$build/web-test-mix.log"

# Chromium in the web root; Firefox ESR and WebKitGTK (MiniBrowser) from Debian 13, whose
# packages they are (testing has no webkit2gtk-driver), in a plain root of their own: all
# three at once, each in its own network namespace and on its own X server.
echo "=== the web release: played in Chromium, Firefox and WebKit"
browsers_root=(env FITCHECK_ROOT_NAME=browsers FITCHECK_ROOT_SUITE=trixie
    FITCHECK_ROOT_PACKAGES="firefox-esr webkit2gtk-driver xvfb xauth xdotool nodejs python3 libgl1-mesa-dri fonts-dejavu-core gstreamer1.0-plugins-base gstreamer1.0-plugins-good unzip")
"${browsers_root[@]}" "$repo/scripts/in-root" --setup >"$build/web-test-root.log" 2>&1 ||
    fail "the browsers' root: $(tail -n 1 "$build/web-test-root.log")"
# Every picture's bytes as the library decodes them natively, for the page's worker to match.
WEB_PICTURE_SUMS=$build/web-test-pictures.sha256
"$repo/scripts/in-root" sh -c 'cd "$1/assets/img" && for f in *.png; do "$2" rgba "$f" | sha256sum | sed "s|-\$|$f|"; done' \
    sums "$repo" "$build/bin/xtool" >"$WEB_PICTURE_SUMS" || fail "the pictures' sums: xtool rgba failed"
(($(wc -l <"$WEB_PICTURE_SUMS") == $(ls "$repo"/assets/img/*.png | wc -l))) || fail "the pictures' sums: $(wc -l <"$WEB_PICTURE_SUMS") lines"
# The parts that time Chromium (its CPU at rest, the swing's frames) come after, alone.
timed='rest|padrest|swing'
plays=()
"$repo/scripts/make-web" --run env WEB_SKIP="$timed" WEB_PICTURE_SUMS="$WEB_PICTURE_SUMS" "$repo/tests/web/play.sh" "$zip" "$build/web-test" \
    >"$build/web-test-chromium.log" 2>&1 &
plays+=("$!:chromium:$build/web-test")
for engine in firefox webkit; do
    "${browsers_root[@]}" "$repo/scripts/in-root" env WEB_PICTURE_SUMS="$WEB_PICTURE_SUMS" "$repo/tests/web/engines.sh" "$engine" "$zip" "$build/web-test-$engine" \
        >"$build/web-test-$engine.log" 2>&1 &
    plays+=("$!:$engine:$build/web-test-$engine")
done
failed=()
for play in "${plays[@]}"; do
    IFS=: read -r pid engine dir <<<"$play"
    wait "$pid" || failed+=("$engine (answers and consoles in $dir)")
    echo "--- $engine"
    cat "$build/web-test-$engine.log"
done
echo "--- chromium, timed"
"$repo/scripts/make-web" --run env WEB_PARTS="$timed" "$repo/tests/web/play.sh" "$zip" "$build/web-test-timed" ||
    failed+=("chromium's timed parts (answers and consoles in $build/web-test-timed)")
((${#failed[@]} == 0)) || fail "played in ${failed[*]}"
echo "web_test: first frame after the navigation: Firefox $(cat "$build/web-test-firefox/firefox-first-frame.txt") ms, WebKit $(cat "$build/web-test-webkit/webkit-first-frame.txt") ms"
echo "web_test: passed in $((SECONDS - start)) s"
