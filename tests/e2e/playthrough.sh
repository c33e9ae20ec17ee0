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

start_game
until_ok 60 "the game's window" find_window
step "window $window"

# With no window manager the window maps at (0, 0) and moves to (500, 200) a moment later.
until_ok 30 "the window to stand at its place with size 1920x1080" at_size 1920 1080
step "window at ($win_x, $win_y)"
if [[ -n ${E2E_WM:-} ]]; then
    until_ok 30 "the window manager to frame the window" framed
    step "framed by the window manager: $seen"
fi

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
until_ok 90 "the dressing scene's background" \
    shows dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"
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
close_game
ends_with_status_0
step "the game exited with status 0"
echo "playthrough passed"
