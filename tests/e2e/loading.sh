#!/usr/bin/env bash
# The opening shows at once, and the rest of the pictures load behind it while the hand
# swings. The game's loading trace (FITCHECK_TRACE_LOADING=1: "loading: MS ms WHAT" on
# standard error) gives the order of things; FITCHECK_TEST_DECODE_DELAY_MS slows every
# decoding down, as a slow disk or processor would.
#
#  1. The first frame is drawn before any picture of the wardrobe or the endings is decoded;
#     before it only the four pictures it shows are, and the locked hand at full size that
#     the swing soon shows (a whole canvas: its texture would make a frame of the swing late).
#  2. A click on get-dressed at the first frame reaches the wardrobe.
#  3. The same with decoding slowed down: the click is kept, the opening stays drawn (no
#     blank or black screenshot) until the wardrobe shows; a close request while the
#     pictures still load ends the game at once with status 0.
#  4. A wardrobe picture broken, found after the first frame while the game plays (the
#     swing, on a quiet machine): status 1, the library's message and the file on standard
#     error, the window gone within 1 s.
#  5. The swing keeps its pace, 50/60 s within 10 % (and the one frame the unlock waits
#     for to show), on one llvmpipe thread while the rest loads (every picture but the
#     endings handed over before the phone unlocks), and no frame of it comes late: none
#     takes more than three times the mean of its two neighbours (the goal is twice; the
#     bound leaves room for a busy machine, while a large texture made on the drawing
#     thread costs a frame of the swing two to five times its neighbours here).
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_xvfb 2560x1440
export FITCHECK_TRACE_LOADING=1

first_frame_files=(Scene1_UI_BGR.png Scene1_UI_Hand_Cropped_Locked.png Scene1_UI_Thumb.png UI_GetDressed_Button.png
    Scene1_UI_Hand_Locked.png)
later_files=(Scene2_UI_BGR.png UI_Wardrobe_Glow.png UI_Wardrobe_Lines.png UI_Ready_Button.png
    Scene2_UI_Shoes1.png Scene2_UI_Pants1.png Scene2_UI_Shirt1.png Scene2_UI_Shirt4.png
    UI_Wardrobe_ShoesNext.png UI_Wardrobe_ShirtPrev.png Good_End.png Bad_End.png)
read -r get_dressed_x get_dressed_y < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")

# The line number of the trace's first line matching a pattern (0 when there is none).
line_of() { grep -n -m 1 -E "$1" "$log" | cut -d: -f1 || true; }
# start_watched: the game started with a watch for the opening's background, which it
# waits for: the first frame on screen.
start_watched() {
    "$XTOOL" watch 'SFML works!' 60 "$img/Scene1_UI_BGR.png" 0 0 600 560 >"$E2E_SCRATCH/watch.txt" 2>&1 &
    local watcher=$!
    start_game
    wait "$watcher" || fail "the opening was not seen: $(cat "$E2E_SCRATCH/watch.txt")"
    find_window || fail "no window"
    win_x=0 win_y=0
    at_size 1920 1080 || fail "the window is not at (500, 200) at 1920x1080 ($seen)"
}
click_get_dressed() {
    xdotool mousemove "$((win_x + get_dressed_x))" "$((win_y + get_dressed_y))" mousedown 1 mouseup 1
}
loaded() { grep -q "all loaded" "$log"; }

step "1. the first frame before the wardrobe's and the endings' pictures"
start_watched
until_ok 60 "every picture loaded" loaded
close_game
ends_with_status_0
first=$(line_of 'loading: [0-9]+ ms first frame$')
((first > 0)) || fail "the trace has no first frame"
for f in "${first_frame_files[@]}"; do
    n=$(line_of "decoded .*/$f$")
    ((n > 0 && n < first)) || fail "$f was not decoded before the first frame (line $n, first frame at $first)"
done
before=$(head -n "$first" "$log" | grep -c 'decoded ')
((before == ${#first_frame_files[@]})) ||
    fail "$before pictures were decoded before the first frame, not only the ${#first_frame_files[@]} of the opening's start"
for f in "${later_files[@]}"; do
    n=$(line_of "decoded .*/$f$")
    ((n > first)) || fail "$f was not decoded after the first frame (line $n, first frame at $first)"
done
step "first frame at line $first of the trace, after the ${#first_frame_files[@]} pictures of the opening's start only"

# The wardrobe on screen: its background where nothing else is drawn.
dressing_shown() { shows wardrobe 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"; }

step "2. a click on get-dressed at the first frame"
start_watched
click_get_dressed
until_ok 60 "the wardrobe on screen" dressing_shown
grep -q 'switch waits for the wardrobe' "$log" || step "(the wardrobe was ready before the click)"
close_game
ends_with_status_0

step "3. the same with every decoding 400 ms slower"
export FITCHECK_TEST_DECODE_DELAY_MS=400
start_watched
click_get_dressed
# Screenshots as fast as they come until the game has switched (and one after), each then
# matched: until the wardrobe shows, every one shows the opening.
shares() { # shares SHOT.png REF.png [EXCLUDE.png ...]: the share of REF in the screenshot
    local s
    read -r s _ < <("$XTOOL" match "$@") || s=0
    echo "$s"
}
taken=()
while ! grep -q 'switched to the wardrobe' "$log"; do
    shoot loading || fail "no screenshot"
    taken+=("$last_shot")
    ((SECONDS < 200)) || fail "the game did not switch to the wardrobe"
done
until_ok 60 "the wardrobe on screen" dressing_shown
shots=0
for shot in "${taken[@]}"; do
    opening=$(shares "$shot" "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png")
    ((opening >= 60)) && { shots=$((shots + 1)); continue; }
    wardrobe=$(shares "$shot" "$img/Scene2_UI_BGR.png" "${over_dressing[@]}")
    ((wardrobe >= 60)) || fail "neither the opening ($opening %) nor the wardrobe ($wardrobe %) in $shot while loading"
done
grep -q 'switch waits for the wardrobe' "$log" || fail "the click did not come before the wardrobe was ready"
((shots >= 2)) || fail "only $shots screenshots of the opening while the wardrobe loaded: not slow enough to tell"
step "the opening held through $shots screenshots, then the wardrobe"
close_game
ends_with_status_0

step "   a close request while the pictures load"
start_watched
"$XTOOL" close "$window"
t0=$(date +%s%N)
ends_with_status_0 "the close request while loading" 5
took=$((($(date +%s%N) - t0) / 1000000))
grep -q 'all loaded' "$log" && fail "loading was over before the close request: not a test of it"
((took <= 1000)) || fail "the game took $took ms to end after the close request while loading"
step "ended $took ms after the close request"
unset FITCHECK_TEST_DECODE_DELAY_MS

step "4. a wardrobe picture broken, found during the swing"
tree=$E2E_SCRATCH/tree
mkdir -p "$tree/build/bin"
cp -a "$FITCHECK_ASSETS" "$tree/assets"
cp -a "$FITCHECK_BIN" "$tree/build/bin/fitcheck"
# The wardrobe's first picture to be decoded.
broken=img/Scene2_UI_BGR.png
head -c 2000 "$FITCHECK_ASSETS/$broken" >"$tree/assets/$broken"
FITCHECK_BIN=$tree/build/bin/fitcheck start_game
found= gone=
while [[ -z $gone ]]; do
    if [[ -z $found ]] && grep -q "broken .*$broken" "$log"; then
        found=$(date +%s%N)
    fi
    if [[ -n $found ]] && ! xdotool search --name '^SFML works!$' >/dev/null 2>&1; then
        gone=$(date +%s%N)
    fi
    if [[ -z $found ]] && ! alive; then
        fail "the game ended before the broken file was found"
    fi
    ((SECONDS < 200)) || fail "the broken file was not found, or the window stayed"
    sleep 0.02
done
ends=$((SECONDS + 5))
while alive && ((SECONDS < ends)); do sleep 0.05; done
alive && fail "the game still runs with its window gone"
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 1)) || fail "exit status $status, expected 1"
took=$(((gone - found) / 1000000))
((took <= 1000)) || fail "the window stayed $took ms after the broken file was found"
# Found after the first frame, with the game playing: on a quiet machine during the
# swing, on a loaded one maybe just after it (shown, not checked: a timer).
first_ms=$(awk '/ms first frame$/ { print $2; exit }' "$log")
found_ms=$(awk -v f="$broken" 'index($0, "broken ") && index($0, f) { print $2; exit }' "$log")
[[ -n $first_ms && -n $found_ms ]] || fail "the trace lacks the first frame or the finding"
((found_ms > first_ms)) ||
    fail "the broken file was found at $found_ms ms, before the first frame ($first_ms ms)"
grep -qF 'Failed to open image from file' "$log" || fail "no library message on standard error"
grep -qF "../../assets/$broken" "$log" || fail "standard error does not name $broken"
step "status 1, the file named, found $((found_ms - first_ms)) ms after the first frame, the window gone $took ms after"

step "5. the swing's pace on one llvmpipe thread while the rest loads"
expected=$(awk 'BEGIN { printf "%.3f", 50 / 60 }')
lowest=$(awk -v e="$expected" 'BEGIN { printf "%.3f", e * 0.9 }')
highest=$(awk -v e="$expected" 'BEGIN { printf "%.3f", e * 1.1 }')
"$XTOOL" watch 'SFML works!' 60 "$img/Scene1_UI_BGR.png" 0 0 600 560 \
    "$img/UI_Post1.png" 742 77 508 400 >"$E2E_SCRATCH/watch-pace.txt" 2>&1 &
watcher=$!
LP_NUM_THREADS=1 start_game
wait "$watcher" || fail "the swing was not seen through: $(cat "$E2E_SCRATCH/watch-pace.txt")"
first=$(awk '$1 == "stage" && $2 == 1 { print $3 }' "$E2E_SCRATCH/watch-pace.txt")
unlocked=$(awk '$1 == "stage" && $2 == 2 { print $3 }' "$E2E_SCRATCH/watch-pace.txt")
swing=$(awk -v a="$first" -v b="$unlocked" 'BEGIN { printf "%.3f", b - a }')
# Pictures handed over while the hand swung, by the game's own clock.
during=$(awk '/ms first frame$/ { t = $2 } t != "" && /handed over/ && $2 < t + 833 { n++ } END { print n + 0 }' "$log")
# Each frame of the swing against its neighbours ("loading: MS ms frame" while loading):
# "RATIO FRAMES MS BEFORE AFTER" for the frame most out of step.
read -r worst frames late before after < <(awk '
    /ms first frame$/ { t0 = $2; n = 0; t[n++] = $2; next }
    t0 != "" && / ms frame$/ && $2 <= t0 + 833 { t[n++] = $2 }
    END {
        worst = 0
        for (i = 2; i < n - 1; i++) {
            d = t[i] - t[i - 1]; a = t[i - 1] - t[i - 2]; b = t[i + 1] - t[i]
            r = d / ((a + b) / 2)
            if (r > worst) { worst = r; at = i }
        }
        printf "%.2f %d %d %d %d\n", worst, n, t[at] - t[at - 1], t[at - 1] - t[at - 2], t[at + 1] - t[at]
    }' "$log")
find_window
close_game
ends_with_status_0
step "swing $swing s (expected $expected s, $lowest-$highest), $during pictures handed over during it"
step "the frame most out of step: $late ms between frames of $before and $after ms, $worst times their mean ($frames frames)"
((during > 0)) || fail "no picture was handed over during the swing: not a test of the pace under loading"
# Every picture in before the swing ends: the last handed over, against the unlock.
read -r first_ms last_ms unlock_ms < <(awk '
    /ms first frame$/ { f = $2 } /handed over/ { h = $2 } /the phone unlocked$/ { u = $2 }
    END { print f + 0, h + 0, u + 0 }' "$log")
step "every picture in $((last_ms - first_ms)) ms after the first frame, the phone unlocked at $((unlock_ms - first_ms)) ms"
((unlock_ms > 0 && last_ms < unlock_ms)) ||
    fail "the last picture came at $last_ms ms, after the phone unlocked at $unlock_ms ms"
((frames >= 8)) || fail "only $frames frames of the swing in the trace"
awk -v w="$worst" 'BEGIN { exit !(w <= 3) }' ||
    fail "a frame of the swing took $late ms between frames of $before and $after ms while loading"
# The unlocked phone can only show with the next frame drawn: on a busy machine, where a
# frame on one llvmpipe thread takes a tenth of a second, the bound grows by one frame.
frame_s=$(awk '
    /ms first frame$/ { t0 = $2; n = 0; t[n++] = $2; next }
    t0 != "" && / ms frame$/ && $2 <= t0 + 833 { t[n++] = $2 }
    END { printf "%.3f", (n > 1 ? (t[n - 1] - t[0]) / (n - 1) / 1000 : 0) }' "$log")
highest=$(awk -v h="$highest" -v f="$frame_s" 'BEGIN { printf "%.3f", h + f }')
step "frames of the swing $frame_s s apart on average: the swing may take up to $highest s"
awk -v s="$swing" -v lo="$lowest" -v hi="$highest" 'BEGIN { exit !(s >= lo && s <= hi) }' ||
    fail "the swing took $swing s while loading, outside $lowest-$highest s"
echo "loading passed"
