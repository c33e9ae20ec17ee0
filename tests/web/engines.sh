#!/usr/bin/env bash
# The web release played in Firefox ESR or WebKitGTK (Debian 13's firefox-esr, and
# webkit2gtk-driver's MiniBrowser), as play.sh plays it in Chromium: the zip unpacked and
# served by serve.py, each browser on an Xvfb of its own (headless Firefox has no WebGL on
# a software renderer), Firefox through WebDriver BiDi (bidi.mjs), WebKit through
# WebKitWebDriver (webdriver.mjs). Every check by pixels against the game's own pictures:
#   opening   the page by itself: its first frame (and its time from the navigation, by the
#             page's clock), the feed at rest, the whole opening against the desktop game's
#   mouse     both endings by mouse, in embed.html's frame, as a game host embeds the game
#   keys      both endings by keys alone in the frame; the second steps into the wardrobe by
#             the keypad's Enter, a real X key (no driver's key is what a keypad sends)
#   touch     the good ending by taps (Firefox; WebKitWebDriver's touches come as mouse events)
#   pictures  every picture as the picture worker decodes it, byte for byte the library's
#             pixels (WEB_PICTURE_SUMS names their sums, as web_test.sh makes them)
# and in each, no console error or uncaught error. The page is the tests' copy of index.html,
# test.html, which loads console-hook.js first (MiniBrowser passes no console to its driver).
# Run it in the browsers' root (web_test.sh does, through scripts/in-root):
#
#   tests/web/engines.sh firefox|webkit ZIP OUTDIR
#
# OUTDIR keeps each part's answers (ENGINE-PART.out) and console (ENGINE-PART.console), and
# ENGINE-first-frame.txt, the first frame's time in ms.
set -euo pipefail

[[ $# -eq 3 && $1 =~ ^(firefox|webkit)$ ]] || {
    echo "usage: tests/web/engines.sh firefox|webkit ZIP OUTDIR" >&2
    exit 2
}
engine=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
repo=$(cd "$here/../.." && pwd -P)
zip=$(realpath "$2")
rm -rf "$3"
mkdir -p "$3"
out=$(realpath "$3")
site=$out/site
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
step() { echo "--- [$(printf '%3d' "$SECONDS") s] $engine: $*"; }

mkdir -p "$site"
unzip -q "$zip" -d "$site"
cp "$here/embed.html" "$here/console-hook.js" "$site/"
sed 's#<head>#<head>\n<script src="console-hook.js"></script>#' "$site/index.html" >"$site/test.html"
grep -q 'src="console-hook.js"' "$site/test.html" || {
    echo "engines: index.html has no <head> to hook" >&2
    exit 1
}

python3 "$here/serve.py" "$site" >"$out/serve.out" 2>"$out/serve.log" &
pids+=($!)
# An X server of its own (the keypad's key goes to the browser's window there), private to
# this network namespace and /tmp; -noreset, so that the last client leaving does not reset
# it between the parts.
display=:7
Xvfb "$display" -screen 0 2560x1600x24 -noreset -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do
    [[ -n ${game:-} ]] || game=$(sed -n 's/^serving //p' "$out/serve.out" 2>/dev/null)
    [[ -n $game && -e /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.1
done
[[ -n ${game:-} && -e /tmp/.X11-unix/X${display#:} ]] || {
    echo "engines: the server or Xvfb did not start: $(tail -n 2 "$out/xvfb.log")" >&2
    exit 1
}

case $engine in
firefox) driver=(node --experimental-websocket "$here/bidi.mjs") ;;
webkit) driver=(node "$here/webdriver.mjs") ;;
esac
failures=0
part() { # part NAME <<< COMMANDS
    local name=$1 start=$SECONDS
    if "${driver[@]}" --size 1920,1400 --assets "$repo/assets" --console-log "$out/$engine-$name.console" \
        >"$out/$engine-$name.out" 2>"$out/$engine-$name.err"; then
        step "ok: $name ($((SECONDS - start)) s)"
    else
        failures=$((failures + 1))
        step "FAIL: $name"
        grep -n '^error' "$out/$engine-$name.out" | sed 's/^/    /'
        tail -n 3 "$out/$engine-$name.err" | sed 's/^/    stderr: /'
    fi
}

source "$here/scenes.sh"
game_page=test.html
canvas='document.getElementById("canvas").getBoundingClientRect()'

part opening <<EOF
open ${game}test.html
waitfor window.__firstFrame 90000
eval ({ firstFrame: Math.round(window.__firstFrame) })
scene 1920 1080 $canvas
expect 60 90000 img/Scene1_UI_BGR.png $opening_over
$(feed_at 0)
expect 99 30000 $repo/docs/screenshots/opening.png
clean
EOF
first=$(sed -n 's/^ok {"firstFrame":\([0-9]*\)}$/\1/p' "$out/$engine-opening.out")
if [[ -n $first ]]; then
    echo "$first" >"$out/$engine-first-frame.txt"
    step "the first frame $first ms after the navigation began"
fi

part mouse <<EOF
$(open_game)
$(good_by clickon)
$(open_game)
$(bad_by_mouse)
clean
EOF

part keys <<EOF
$(open_game)
$(good_by_keys)
$(open_game)
$(bad_by_keys "xkey KP_Enter")
clean
EOF

if [[ $engine == firefox ]]; then
    part touch <<EOF
$(open_game)
$(good_by tapon)
waitfor $in_game.__touches === 5 1000
clean
EOF
fi

if [[ -n ${WEB_PICTURE_SUMS:-} ]]; then
    pictures_part test.html
else
    failures=$((failures + 1))
    step "FAIL: pictures: no WEB_PICTURE_SUMS (web_test.sh makes them)"
fi

((failures == 0)) || {
    echo "engines: $engine: $failures part(s) failed; answers and consoles in $out" >&2
    exit 1
}
echo "engines: $engine: every part passed"
