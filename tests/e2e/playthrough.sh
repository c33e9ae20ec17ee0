#!/usr/bin/env bash
# Plays Fit Check from start to end on the current X display, as a player would:
# waits for the window, checks the opening scene on screen, clicks the get-dressed
# button, checks the dressing scene, clicks the ready button, checks the bad ending
# (the outfit is untouched), closes the window and checks the exit status.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
# Screenshots and the game's output stay in $E2E_SCRATCH for inspection.
# Every wait is bounded, and together the bounds stay under the test's 480 s limit:
# on a busy machine, and in the sanitizer build, one screenshot and comparison can take
# seconds, as the game itself runs its frame loop at full speed.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

step "starting $FITCHECK_BIN on display $DISPLAY"
(cd "$E2E_SCRATCH" && exec "$FITCHECK_BIN") >"$log" 2>&1 &
game_pid=$!

# The window, by its title (SFML sets no _NET_WM_PID; the test runs alone on its display).
window=
find_window() {
    window=$(xdotool search --name '^SFML works!$' 2>/dev/null | head -n 1) || true
    [[ -n $window ]]
}
until_ok 60 "the game's window" find_window
step "window $window"

# With no window manager the window maps at (0, 0) and moves to (500, 200) a moment later.
win_x= win_y=
at_place() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
    win_x=$X win_y=$Y
    seen="${X},${Y} ${WIDTH}x${HEIGHT}"
    [[ $X == 500 && $Y == 200 && $WIDTH == 1920 && $HEIGHT == 1080 ]]
}
until_ok 30 "the window to stand at (500, 200) with size 1920x1080" at_place
step "window at ($win_x, $win_y)"

# Screenshots, numbered in order of taking; "last_shot" names the newest.
shot_no=0 last_shot=
shoot() {
    shot_no=$((shot_no + 1))
    last_shot=$(printf '%s/%02d-%s.png' "$E2E_SCRATCH" "$shot_no" "$1")
    "$XTOOL" shot "$window" "$last_shot"
}

# Share (percent) of a reference picture's opaque pixels that the window shows,
# leaving out the pixels that other pictures drawn over it cover.
share=0
shows() { # shows NAME MIN_PERCENT REF.png [EXCLUDE.png ...]
    local name=$1 min=$2
    shift 2
    shoot "$name" || return 1
    read -r share _ < <("$XTOOL" match "$last_shot" "$@") || return 1
    seen="${share}% of $(basename "$1") in $last_shot"
    ((share >= min))
}

click_at() { # click_at X Y (window coordinates)
    xdotool mousemove "$((win_x + $1))" "$((win_y + $2))"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}

# --- opening scene ------------------------------------------------------------
step "opening scene"
until_ok 120 "the opening scene's background" \
    shows opening 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png"
step "opening background on screen: ${share}% ($last_shot)"
"$XTOOL" match "$last_shot" "$img/Scene2_UI_BGR.png" >"$E2E_SCRATCH/other.txt"
read -r other _ <"$E2E_SCRATCH/other.txt"
((other < 60)) || fail "the opening screen looks like the dressing scene's background too (${other}%)"

read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")
step "clicking the get-dressed button at ($bx, $by)"
click_at "$bx" "$by"

# --- dressing scene -----------------------------------------------------------
step "dressing scene"
over_dressing=("$img/UI_Wardrobe_Glow.png" "$img/UI_Wardrobe_Lines.png"
    "$img/Scene2_UI_Shoes1.png" "$img/Scene2_UI_Pants1.png" "$img/Scene2_UI_Shirt1.png"
    "$img/UI_Ready_Button.png")
selector_buttons=()
for item in Shoes Pants Shirt; do
    selector_buttons+=("$img/UI_Wardrobe_${item}Next.png" "$img/UI_Wardrobe_${item}Prev.png")
done
until_ok 90 "the dressing scene's background" \
    shows dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" "${selector_buttons[@]}"
step "dressing background on screen: ${share}% ($last_shot)"
"$XTOOL" match "$last_shot" "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png" >"$E2E_SCRATCH/other.txt"
read -r other _ <"$E2E_SCRATCH/other.txt"
((other < 60)) || fail "the dressing screen still looks like the opening scene (${other}%)"

read -r rx ry < <("$XTOOL" opaque-point "$img/UI_Ready_Button.png" "${selector_buttons[@]}")
step "clicking the ready button at ($rx, $ry)"
click_at "$rx" "$ry"

# --- ending -------------------------------------------------------------------
step "ending"
until_ok 90 "the bad ending picture" \
    shows ending 95 "$img/Bad_End.png"
step "bad ending on screen: ${share}% ($last_shot)"
"$XTOOL" match "$last_shot" "$img/Good_End.png" >"$E2E_SCRATCH/other.txt"
read -r other _ <"$E2E_SCRATCH/other.txt"
((other < 95)) || fail "the ending screen matches the good ending picture as well (${other}%)"

# --- closing ------------------------------------------------------------------
step "closing the window"
alive || fail "the game ended before it was asked to close"
"$XTOOL" close "$window"
deadline=$((SECONDS + 15))
while alive; do
    ((SECONDS < deadline)) || fail "the game did not exit within 15 s of the close request"
    sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with status $status after the close request"
step "the game exited with status 0"
echo "playthrough passed"
