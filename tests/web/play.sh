#!/usr/bin/env bash
# The web release played as players meet it, in headless Chromium (software WebGL), the zip
# unpacked and served from 127.0.0.1 by serve.py as a plain static host would (no special
# headers), the game in an iframe of embed.html as a game host embeds it. Every check is by
# the pixels of screenshots against the game's own pictures:
#   1. its opening at rest the same as the desktop game's (docs/screenshots/opening.png);
#      the feed dragged by touch and scrolled by the wheel to exact positions;
#   2. both endings by mouse, both by keys alone, the good one by touch alone, the good one
#      by a gamepad (navigator.getGamepads with the standard mapping, injected); the game in
#      a frame of another origin that does not allow the accelerometer; no console error in
#      any of them, nor in 3 and 4;
#   3. M, N and the volume keys kept in the browser's storage, the mutes kept over a reload;
#   4. a phone: 844x390 with touch, played by taps to the good ending; 390x844, the notice
#      to turn it; without the Fullscreen API (an iPhone), the button's way to full screen,
#      and the sound resumed when the page shows again;
#   5. a picture missing, a picture broken, WebGL turned off: the page says what; the
#      picture worker's program missing: it plays on, the pictures decoded by the game;
#      every picture as the picture worker decodes it, byte for byte the library's pixels
#      (WEB_PICTURE_SUMS names their sums, as web_test.sh makes them);
#   6. the page at rest at the unlocked opening, every picture in: Chromium's processes'
#      CPU over 4 s, after 7 s of settling, at most 5 % of a core, without a pad and with one
#      connected (then nothing drawn either);
#   7. the hand's swing while the pictures come: its time, its frames against each other;
#   8. the page as an app: installable (Chromium's own check), played offline to both
#      endings after one visit, and a new build on the same address taken whole at the next
#      load, the old cache gone.
# Run it in the web root (scripts/make-web --run), where Chromium and Node are:
#
#   tests/web/play.sh ZIP OUTDIR
#
# OUTDIR keeps each part's commands' answers (*.out) and the pages' console (*.console).
# WEB_PARTS=REGEX runs only the parts whose names match (opening, mouse, keys, touch, pad,
# cross-origin, settings, phone, iphone, no-worker, pictures, missing, broken, no-webgl,
# offline, update, rest, padrest, swing); WEB_SKIP=REGEX leaves out those whose names match.
set -euo pipefail

[[ $# -eq 2 ]] || {
    echo "usage: tests/web/play.sh ZIP OUTDIR" >&2
    exit 2
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
repo=$(cd "$here/../.." && pwd -P)
zip=$(realpath "$1")
rm -rf "$2"
mkdir -p "$2"
out=$(realpath "$2")
site=$out/site
servers=()
cleanup() {
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

step() { echo "--- [$(printf '%3d' "$SECONDS") s] $*"; }
failures=0

# serve DIR: a static server of DIR; sets url.
serve() {
    python3 "$here/serve.py" "$1" >"$1.serve.out" 2>"$1.serve.log" &
    servers+=($!)
    url=
    for _ in $(seq 100); do
        url=$(sed -n 's/^serving //p' "$1.serve.out" 2>/dev/null)
        [[ -n $url ]] && return 0
        sleep 0.1
    done
    echo "play: the server of $1 did not start" >&2
    exit 1
}

# wanted NAME: whether WEB_PARTS and WEB_SKIP let the part NAME run.
wanted() {
    [[ -z ${WEB_PARTS:-} || $1 =~ ^($WEB_PARTS)$ ]] && [[ -z ${WEB_SKIP:-} || ! $1 =~ ^($WEB_SKIP)$ ]]
}

# part NAME [cdp.mjs OPTIONS...] <<< COMMANDS: one browser session; its answers in NAME.out.
# A command that fails fails the part, and the test.
part() {
    local name=$1
    shift
    if ! wanted "$name"; then
        cat >/dev/null
        return 0
    fi
    local start=$SECONDS
    if node "$here/cdp.mjs" --assets "$repo/assets" --console-log "$out/$name.console" "$@" >"$out/$name.out"; then
        step "ok: $name ($((SECONDS - start)) s)"
    else
        failures=$((failures + 1))
        step "FAIL: $name"
        grep -n '^error' "$out/$name.out" | sed 's/^/    /'
        grep -i 'fitcheck\|exception\|abort' "$out/$name.console" 2>/dev/null | head -n 5 | sed 's/^/    console: /'
    fi
}

mkdir -p "$site"
unzip -q "$zip" -d "$site"
cp "$here/embed.html" "$site/embed.html"
serve "$site"
game=$url

source "$here/scenes.sh"

# A gamepad of the standard mapping, pressed by window.__pad.press(BUTTON) from the test.
# A pad is read once a frame, as a player's is: a press is held for two of the page's frames
# (and 100 ms at least), so that the game reads it however slow its frames, and the pad is
# idle again two frames after it is let go, so that the game reads that too.
pad_init='(() => {
  const state = { buttons: new Array(17).fill(0), axes: [0, 0, 0, 0] };
  const frames = (n, then) => (n > 0 ? requestAnimationFrame(() => frames(n - 1, then)) : then());
  window.__pad = { state, idle: true, press: (b) => {
    const pad = window.__pad, start = performance.now();
    pad.idle = false;
    state.buttons[b] = 1;
    const release = () => {
      if (performance.now() - start < 100) return frames(1, release);
      state.buttons[b] = 0;
      frames(2, () => { pad.idle = true; });
    };
    frames(2, release);
    return b;
  } };
  const pad = () => ({ id: "Test pad (STANDARD GAMEPAD Vendor: 045e Product: 028e)", index: 0, connected: true,
    mapping: "standard", timestamp: performance.now(), axes: state.axes.slice(),
    buttons: state.buttons.map((v) => ({ pressed: v > 0.5, touched: v > 0, value: v })) });
  Object.defineProperty(Navigator.prototype, "getGamepads", { configurable: true, value: () => [pad(), null, null, null] });
})()'

desktop=(--size 1920,1400)
viewport="viewport 1920 1400 1"

step "1. the opening against the desktop game's; the feed by touch and wheel"
part opening "${desktop[@]}" <<EOF
$viewport
touch on
$(open_game)
$(feed_at 0)
expect 99 30000 $repo/docs/screenshots/opening.png
touchstart 996 700
touchmove 996 650
touchmove 996 560
touchmove 996 500
touchend
$(feed_at 200)
wheel 996 400 0 100
$(feed_at 350)
wheel 996 400 0 -100
wheel 996 400 0 -100
$(feed_at 50)
touchstart 996 500
touchstart 700 300 1
touchmove 700 100 1
touchend 1
touchend
$(feed_at 50)
clean
EOF

step "2. the endings by mouse, keys, touch and pad"
part mouse "${desktop[@]}" <<EOF
$viewport
$(open_game)
$(good_by clickon)
$(open_game)
$(bad_by_mouse)
clean
EOF
part keys "${desktop[@]}" <<EOF
$viewport
$(open_game)
move 10 10
$(good_by_keys)
$(open_game)
$(bad_by_keys)
clean
EOF
part touch "${desktop[@]}" <<EOF
$viewport
touch on
$(open_game)
$(good_by tapon)
clean
EOF
# South to get dressed; D-pad right (15) and down (13) on each row, then south on ready.
part pad "${desktop[@]}" <<EOF
$viewport
init $(tr '\n' ' ' <<<"$pad_init")
$(open_game)
eval $in_game.__pad.press(0)
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
$(for button in 15 13 15 13 15 13; do printf 'eval %s.__pad.press(%s)\nwaitfor %s.__pad.idle 10000\n' "$in_game" "$button" "$in_game"; done)
eval $in_game.__pad.press(0)
expect 95 60000 img/Good_End.png
clean
EOF

# The game in a frame of another origin, as a game host serves it (the host's page on one
# name, the game on another), allowing what embed.html allows and not the accelerometer: no
# console error there either. Chromium keeps such a frame in a process of its own, whose
# console this session would not hear: with site isolation off it is the page's.
part cross-origin "${desktop[@]}" --arg --disable-site-isolation-trials <<EOF
$viewport
open ${game/127.0.0.1/localhost}embed.html?width=1920&game=${game}index.html
scene 1920 1080 $frame
expect 60 90000 img/Scene1_UI_BGR.png $opening_over
clickon img/UI_GetDressed_Button.png
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
clickon img/UI_Ready_Button.png over=$selectors
expect 95 60000 img/Bad_End.png
clean
EOF

step "3. mute and volume kept in the browser"
stored="$in_game.localStorage.getItem(\"fitcheck.settings\") || \"\""
part settings "${desktop[@]}" <<EOF
$viewport
$(open_game)
click 10 10
key Minus
waitfor /volume\\s*=\\s*8\\b/.test($stored) 10000
key m
waitfor /muted\\s*=\\s*true/.test($stored) 10000
eval $stored
$(open_game)
eval $stored
waitfor /muted\\s*=\\s*true/.test($stored) 10000
click 10 10
key m
waitfor /muted\\s*=\\s*false/.test($stored) 10000
key n
waitfor /effects_muted\\s*=\\s*true/.test($stored) 10000
eval $stored
$(open_game)
click 10 10
key n
waitfor /effects_muted\\s*=\\s*false/.test($stored) 10000
waitfor /(^|\\n)muted\\s*=\\s*false/.test($stored) 10000
eval $stored
clean
EOF

step "4. a phone, sideways and upright"
part phone --size 844,390 <<EOF
viewport 844 390 3 mobile
touch on
open ${game}index.html
scene 1920 1080 document.getElementById("canvas").getBoundingClientRect()
expect 60 90000 img/Scene1_UI_BGR.png $opening_over
$(good_by tapon)
eval document.getElementById("rotate").hidden ? "no notice" : "notice"
viewport 390 844 3 mobile
waitfor !document.getElementById("rotate").hidden 5000
clean
EOF

# An iPhone: no Fullscreen API (as Safari on an iPhone has none). The button says how to play
# full screen instead; the game's sound, suspended by the system, resumes when the page shows
# again and at the next touch.
no_fullscreen='Object.defineProperty(Document.prototype, "fullscreenEnabled", { get: () => false }); window.__contexts = []; for (const name of ["AudioContext", "webkitAudioContext"]) { const Original = window[name]; if (typeof Original !== "function") continue; window[name] = new Proxy(Original, { construct(t, a, n) { const c = Reflect.construct(t, a, n); window.__contexts.push(c); return c; } }); }'
live='window.__contexts.filter((c) => c.state !== "closed")'
part iphone --size 844,390 <<EOF
init $no_fullscreen
viewport 844 390 3 mobile
touch on
open ${game}index.html
scene 1920 1080 document.getElementById("canvas").getBoundingClientRect()
expect 60 90000 img/Scene1_UI_BGR.png $opening_over
waitfor !document.getElementById("fullscreen").hidden 5000
waitfor document.getElementById("howto").hidden 1000
scene off
touchstart 814 360
touchend
waitfor !document.getElementById("howto").hidden 5000
waitfor document.getElementById("howto").textContent.includes("Add to Home Screen") 1000
touchstart 150 150
touchend
waitfor document.getElementById("howto").hidden 5000
scene 1920 1080 document.getElementById("canvas").getBoundingClientRect()
tapon img/UI_GetDressed_Button.png
waitfor $live.length > 0 && $live.every((c) => c.state === "running") 20000
eval Promise.all($live.map((c) => c.suspend())).then(() => $live.map((c) => c.state).join())
eval document.dispatchEvent(new Event("visibilitychange")) && "shown again"
waitfor $live.every((c) => c.state === "running") 10000
eval Promise.all($live.map((c) => c.suspend())).then(() => $live.map((c) => c.state).join())
eval window.dispatchEvent(new PageTransitionEvent("pageshow", { persisted: true })) && "back from the cache"
waitfor $live.every((c) => c.state === "running") 10000
clean
EOF

step "5. a picture missing, a picture broken, no WebGL"
# The pictures lie beside the page, as a host serves them: one taken away, one damaged.
broken_site() {
    rm -rf "$out/$1"
    cp -r "$site" "$out/$1"
}
broken_site missing
rm "$out/missing/assets/img/UI_Post2.png"
broken_site broken
python3 - "$out/broken/assets/img/Scene2_UI_Shirt3.png" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
# Its header kept, its pixels noise.
for i in range(100, len(data) - 100):
    data[i] = (i * 7919) & 255
open(sys.argv[1], 'wb').write(data)
EOF
# Without its picture worker's program the page fetches the pictures itself, and the game
# decodes them: it plays as before.
broken_site no-worker
rm "$out/no-worker/picture-worker.wasm"
serve "$out/no-worker"
part no-worker "${desktop[@]}" <<EOF
$viewport
open ${url}embed.html?width=1920
scene 1920 1080 $frame
expect 60 90000 img/Scene1_UI_BGR.png $opening_over
$(feed_at 0)
clickon img/UI_GetDressed_Button.png
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
EOF
if [[ -n ${WEB_PICTURE_SUMS:-} ]]; then
    pictures_part index.html --size 1280,720
elif wanted pictures; then
    failures=$((failures + 1))
    step "FAIL: pictures: no WEB_PICTURE_SUMS (web_test.sh makes them; WEB_SKIP=pictures leaves the part out)"
fi
for what in missing:UI_Post2.png broken:Scene2_UI_Shirt3.png; do
    serve "$out/${what%%:*}"
    part "${what%%:*}" --size 1280,720 <<EOF
viewport 1280 720 1
open ${url}index.html
waitfor !document.getElementById("message").hidden 90000
waitfor document.getElementById("message").textContent.includes("${what#*:}") 1000
waitfor document.getElementById("message").textContent.includes("The file: assets/img/${what#*:}") 1000
waitfor document.getElementById("message").textContent.includes("on this page are incomplete or damaged: put the whole zip there again") 1000
waitfor !/Reason: Success|Absolute path|\\.\\.\\/|unpack or install/.test(document.getElementById("message").textContent) 1000
eval document.getElementById("message").textContent
EOF
done
part no-webgl --size 1280,720 --arg --disable-webgl <<EOF
viewport 1280 720 1
open ${game}index.html
waitfor !document.getElementById("message").hidden 20000
waitfor document.getElementById("message").textContent.includes("WebGL") 1000
eval document.getElementById("message").textContent
EOF

step "8. the page as an app: installable, offline after one visit, updated in one reload"
# Each on a server of its own, which the part stops or changes.
app_site() { # app_site NAME: a copy of the site on a server of its own; sets url and server
    rm -rf "${out:?}/$1"
    cp -r "$site" "$out/$1"
    serve "$out/$1"
    server=${servers[-1]}
}
canvas_box='document.getElementById("canvas").getBoundingClientRect()'
open_page() { # open_page URL: the page itself, not in a frame, to its opening
    cat <<EOF
open $1
scene 1920 1080 $canvas_box
expect 60 90000 img/Scene1_UI_BGR.png $opening_over
EOF
}
# Every file of the zip cached: the worker's own list, all in the one cache of this build.
cached_files=$(($(unzip -Z1 "$zip" | grep -vc '/$') - 1))
all_cached='caches.keys().then((names) => names.length === 1 && names[0].startsWith("fitcheck-") && caches.open(names[0])).then((c) => c && c.keys()).then((k) => !!k && k.length === '$cached_files')'
app_site offline
part offline --size 1280,720 <<EOF
viewport 1280 720 1
$(open_page "${url}index.html")
installable
waitfor navigator.serviceWorker.ready.then((r) => !!r.active) 30000
waitfor $all_cached 60000
exec kill $server
$(open_page "${url}index.html")
$(good_by clickon)
$(open_page "${url}index.html")
clickon img/UI_GetDressed_Button.png
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
clickon img/UI_Ready_Button.png over=$selectors
expect 95 60000 img/Bad_End.png
EOF
# A new build on the same address: its page, its files, and the old cache gone, at the first
# load after it. The new build is the old one with its page's build mark, its script and its
# worker's build changed (the game sets the page's title itself).
app_site update
next_build() {
    sed -i 's#name="fitcheck-build" content="[^"]*"#name="fitcheck-build" content="next"#' "$out/update/index.html"
    echo 'window.__build = "next";' >>"$out/update/fitcheck.js"
    sed -i "s/^const BUILD = .*/const BUILD = 'next';/" "$out/update/service-worker.js"
}
declare -f next_build >"$out/next_build.sh"
echo "out=$out" >>"$out/next_build.sh"
part update --size 1280,720 <<EOF
viewport 1280 720 1
$(open_page "${url}index.html")
waitfor navigator.serviceWorker.ready.then((r) => !!r.active) 30000
waitfor $all_cached 60000
eval window.__build === undefined
exec source $out/next_build.sh && next_build && echo changed
$(open_page "${url}index.html")
waitfor document.querySelector('meta[name="fitcheck-build"]').content === "next" 1000
waitfor window.__build === "next" 10000
waitfor caches.keys().then((names) => names.join() === "fitcheck-next") 60000
clickon img/UI_GetDressed_Button.png
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
EOF

step "6. the page at rest"
if wanted rest || wanted padrest; then
# The game's loading trace on, and its line once every picture is in.
trace_init='(() => {
  let module;
  Object.defineProperty(window, "Module", { configurable: true, get() { return module; }, set(v) {
    if (v && !v.__traced) { v.__traced = true; (v.preRun ||= []).push(() => { ENV.FITCHECK_TRACE_LOADING = "1"; }); }
    module = v;
  } });
  const error = console.error.bind(console);
  console.error = (...a) => { if (a.join(" ").includes("all loaded")) window.__allLoaded = true; error(...a); };
})()'
# The opening unlocked with every picture in (INIT run in the page first, when given); then,
# after COMMANDS, three CPU readings 4 s apart.
at_rest() { # at_rest INIT [COMMAND...]
    printf '%s\n' "$viewport" "init $(tr '\n' ' ' <<<"$trace_init")"
    [[ -z $1 ]] || printf 'init %s\n' "$1"
    shift
    open_game
    feed_at 0
    printf '%s\n' "waitfor $in_game.__allLoaded 60000" "$@" "wait 3000" cpu "wait 4000" cpu "wait 4000" cpu
}
part rest "${desktop[@]}" < <(at_rest "")
# The same with a pad connected (and pressed once, as a browser shows a pad only then): the
# page reads it every frame, and draws nothing while it reads as before.
part padrest "${desktop[@]}" < <(at_rest "$(tr '\n' ' ' <<<"$pad_init")" \
    "eval $in_game.__pad.press(1)" "waitfor $in_game.__pad.idle 10000" "wait 3000" \
    "eval (() => { const w = $in_game; w.__draws = 0; for (const P of [w.WebGLRenderingContext.prototype, w.WebGL2RenderingContext.prototype]) { for (const f of [\"drawArrays\", \"drawElements\", \"clear\"]) { const o = P[f]; P[f] = function (...a) { w.__draws++; return o.apply(this, a); }; } } return \"counting\"; })()" \
    "wait 2000" "waitfor $in_game.__draws === 0 100")
for rest in rest padrest; do
wanted $rest || continue
cpus=($(sed -n 's/^ok {"cpuSeconds":\([0-9.]*\)}$/\1/p' "$out/$rest.out"))
if ((${#cpus[@]} == 3)); then
    # Two windows of 4 s: the first is still settling after the loading and the screenshots;
    # the second is the page at rest. Seen here: 0.7 to 3.8 %, quiet or beside two busy
    # loops, nearly all of it Chromium polling for gamepads (0.5 % without a pad listener);
    # waking every 10 ms, as SFML's waitEvent did, 2.3 to 9 %; with a pad, waking the
    # program at every frame to read it, 9 %, reading it in the page instead, 3.3 %; a loop
    # drawing at its pace with software WebGL takes most of a core.
    settling=$(awk -v a="${cpus[0]}" -v b="${cpus[1]}" 'BEGIN { printf "%.1f", (b - a) * 100 / 4 }')
    pct=$(awk -v a="${cpus[1]}" -v b="${cpus[2]}" 'BEGIN { printf "%.1f", (b - a) * 100 / 4 }')
    step "$rest: Chromium's processes at rest: ${pct}% of a core over 4 s (${settling}% over the 4 s before)"
    awk -v p="$pct" 'BEGIN { exit !(p <= 5) }' || {
        failures=$((failures + 1))
        step "FAIL: the page at rest ($rest) used ${pct}% of a core"
    }
else
    failures=$((failures + 1))
    step "FAIL: no CPU figures from the $rest part"
fi
done
fi

step "7. the swing's pace while the rest loads"
if wanted swing; then
# Every line of the loading's trace, with the page's clock when it came.
lines_init='(() => {
  window.__lines = [];
  let module;
  Object.defineProperty(window, "Module", { configurable: true, get() { return module; }, set(v) {
    if (v && !v.__traced) { v.__traced = true; (v.preRun ||= []).push(() => { ENV.FITCHECK_TRACE_LOADING = "1"; }); }
    module = v;
  } });
  const error = console.error.bind(console);
  console.error = (...a) => { window.__lines.push([performance.now(), a.join(" ")]); error(...a); };
})()'
# From the first frame to the phone unlocking (by the game's clock) and to the frame that
# shows it; the frames between, each against the mean of its two neighbours, and those that
# took a picture in against the swing's median frame (a page's frames sometimes come two at
# once, and a neighbour of a few milliseconds says nothing); the pictures handed over.
swing_figures='JSON.stringify((() => {
  const lines = GAME.__lines, at = (re) => (lines.find((l) => re.test(l[1])) || [NaN])[0];
  const first = at(/ ms first frame$/), unlocked = at(/ms the phone unlocked$/);
  const frames = lines.filter((l) => / ms frame$/.test(l[1])).map((l) => l[0]);
  const loading = lines.filter((l) => / ms (decoded|handed over) /.test(l[1])).map((l) => l[0]);
  const shown = frames.find((t) => t > unlocked);
  const swing = frames.filter((t) => t >= first && t <= shown);
  const gaps = swing.slice(1).map((t, i) => t - swing[i]);
  const median = gaps.slice().sort((a, b) => a - b)[gaps.length >> 1];
  let worst = 0, worstLoading = 0;
  for (let i = 2; i + 1 < swing.length; i++) {
    worst = Math.max(worst, (swing[i] - swing[i - 1]) / ((swing[i - 1] - swing[i - 2] + swing[i + 1] - swing[i]) / 2));
  }
  for (let i = 1; i < swing.length; i++) {
    if (loading.some((t) => t > swing[i - 1] && t <= swing[i])) worstLoading = Math.max(worstLoading, (swing[i] - swing[i - 1]) / median);
  }
  const handed = lines.filter((l) => l[0] > first && l[0] <= shown && / ms handed over /.test(l[1])).length;
  return { ms: Math.round(shown - first), unlockMs: Math.round(unlocked - first), frames: swing.length,
    worst: +worst.toFixed(2), worstLoading: +worstLoading.toFixed(2), handed,
    meanGap: Math.round((shown - first) / Math.max(1, swing.length - 1)) };
})())'
part swing "${desktop[@]}" <<EOF
$viewport
init $(tr '\n' ' ' <<<"$lines_init")
open ${game}embed.html?width=1920
waitfor ($in_game.__lines || []).some((l) => / ms the phone unlocked$/.test(l[1])) 90000
wait 1000
eval $(tr '\n' ' ' <<<"${swing_figures//GAME/$in_game}")
EOF
figures=$(sed -n 's/^ok "\({.*ms.*}\)"$/\1/p' "$out/swing.out" | tr -d '\\')
read -r ms unlock frames worst loading handed gap < <(python3 -c 'import json, sys
f = json.loads(sys.argv[1])
print(f["ms"], f["unlockMs"], f["frames"], f["worst"], f["worstLoading"], f["handed"], f["meanGap"])' "$figures" 2>/dev/null) || true
if [[ -n ${ms:-} ]]; then
    step "the phone unlocked $unlock ms after the first frame, shown $ms ms after it; $frames frames ($gap ms apart on average), $handed pictures handed over meanwhile"
    step "the frame most out of step: $worst times its neighbours; of those that took a picture in, the longest $loading times the median frame"
    # The game's 50 updates at 60 a second within 10 %, and two frames more: the unlock
    # comes with the first update after the swing that finds the feed in, and on a busy
    # machine, where the page's frames are a fifth of a second apart, the feed's last picture
    # comes in with the frame before. A frame that took a picture in at most three times the
    # median frame. (The frames that draw a picture for the first time are slow of themselves
    # under a software WebGL: all frames are shown against their neighbours, not checked.)
    awk -v u="$unlock" -v gap="$gap" -v l="$loading" -v n="$frames" -v h="$handed" \
        'BEGIN { exit !(u >= 750 && u <= 917 + 2 * gap && l <= 3 && n >= 5 && h > 0) }' || {
        failures=$((failures + 1))
        step "FAIL: the swing's pace: $figures"
    }
else
    failures=$((failures + 1))
    step "FAIL: no figures from the swing part"
fi
fi

((failures == 0)) || {
    echo "play: $failures part(s) failed; answers and consoles in $out" >&2
    exit 1
}
echo "play: every part passed"
