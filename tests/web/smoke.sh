#!/usr/bin/env bash
# The web release played for a moment in headless Chromium: the zip unpacked and served by
# serve.py as a plain static host would, the first frame, a click on "get dressed" and the
# wardrobe, as screenshots, and the first frame's time and the hand's swing as figures.
# Run it in the web root, where Chromium and Node are:
#
#   scripts/make-web --run tests/web/smoke.sh build/release/fitcheck-VERSION-web.zip OUTDIR
#
# OUTDIR gets first-frame.png, wardrobe.png, console.log and cdp.out (the figures). The game
# is held at its first frame (Window::display() waits for the browser's next frame, which
# waits here) until the first screenshot is taken.
set -euo pipefail

[[ $# -eq 2 ]] || {
    echo "usage: tests/web/smoke.sh ZIP OUTDIR" >&2
    exit 2
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
zip=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
site=$(mktemp -d)
server=
cleanup() {
    [[ -z $server ]] || kill "$server" 2>/dev/null || true
    rm -rf "$site"
}
trap cleanup EXIT

unzip -q "$zip" -d "$site"
python3 "$here/serve.py" "$site" >"$out/serve.out" 2>"$out/serve.log" &
server=$!
for _ in $(seq 100); do
    grep -q serving "$out/serve.out" 2>/dev/null && break
    sleep 0.1
done
url=$(sed -n 's/^serving //p' "$out/serve.out")
[[ -n $url ]] || {
    echo "smoke: the server did not start" >&2
    exit 1
}

# The picture's canvas is 1920x1080 like the game's; a solid pixel of its button, scaled to
# the page's 1280x720 canvas.
button_x=$((1619 * 1280 / 1920))
button_y=$((861 * 720 / 1080))

# Before the page's own scripts: the loading's trace on, every line of standard error and
# every frame the game asks for timed, and the game's frames held while __hold is set.
init='(() => {
  window.__lines = []; window.__frames = []; window.__hold = true; window.__held = [];
  const error = console.error.bind(console);
  console.error = (...a) => { window.__lines.push([performance.now(), a.join(" ")]); error(...a); };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => {
    const run = () => raf((t) => { window.__frames.push(performance.now()); cb(t); });
    window.__asked ??= performance.now();
    if (window.__hold) window.__held.push(run);
    else run();
    return 0;
  };
  window.__release = () => { window.__hold = false; for (const run of window.__held.splice(0)) run(); return true; };
  let module;
  Object.defineProperty(window, "Module", { configurable: true, get() { return module; }, set(v) {
    if (v && !v.__traced) { v.__traced = true; (v.preRun ||= []).push(() => { ENV.FITCHECK_TRACE_LOADING = "1"; }); }
    module = v;
  } });
})()'

# Figures, in ms of the page's clock: the first frame from the page's start and from the
# program's, and the frames after it until the first pause of 400 ms: the hand's swing
# (50 steps of the game, 0.83 s), the phone's unlocking, and the pictures loaded meanwhile.
figures='JSON.stringify((() => {
  const at = (what) => (window.__lines.find((l) => l[1].includes(what)) || [NaN])[0];
  const frames = window.__frames.filter((t) => t >= window.__released);
  let end = 0;
  while (end + 1 < frames.length && frames[end + 1] - frames[end] < 400) ++end;
  const gaps = frames.slice(1, end + 1).map((t, i) => t - frames[i]);
  return { firstFrameFromPage: Math.round(window.__asked), firstFrameFromProgram: Math.round(window.__asked - at("ms started")),
    afterFirstFrame: { frames: end + 1, ms: Math.round(frames[end] - window.__released),
      longestGap: Math.round(Math.max(...gaps)), medianGap: Math.round(gaps.sort((a, b) => a - b)[gaps.length >> 1]) } };
})())'

node "$here/cdp.mjs" --size 1280,720 --console-log "$out/console.log" >"$out/cdp.out" <<EOF
viewport 1280 720 1
init $(tr '\n' ' ' <<<"$init")
open ${url}index.html
waitfor window.__held.length > 0 120000
screenshot $out/first-frame.png
eval JSON.stringify(document.getElementById("canvas").getBoundingClientRect())
eval (window.__released = performance.now(), window.__release())
wait 5000
eval $(tr '\n' ' ' <<<"$figures")
eval window.__clicked = window.__frames.length
click $button_x $button_y
waitfor window.__frames.length > window.__clicked 60000
wait 1500
screenshot $out/wardrobe.png
eval JSON.stringify(window.__lines.filter((l) => /wardrobe|all loaded|fitcheck:/.test(l[1])).map((l) => [Math.round(l[0]), l[1]]))
eval document.getElementById("message").hidden ? "no message" : document.getElementById("message").textContent
cpu
quit
EOF
cat "$out/cdp.out"
! grep -q '^error' "$out/cdp.out"
