#!/usr/bin/env bash
# At rest the game draws nothing and waits, and it repaints at once what another window
# uncovers. In each of the three rest states (the opening with the phone unlocked and
# still, the untouched wardrobe, the ending):
#   - a patch painted magenta into the game's window from outside (which sends the game
#     no event) must stay for 3 s: no frame was drawn over it; meanwhile the game's
#     processor time (utime + stime, /proc/PID/stat) must stay under 5% of one core;
#   - a window of our own laid over a part of the game for 2 s, during which the game
#     must stay as idle, then taken away: the uncovered part must show the picture again
#     within 0.5 s (the goal is a tenth of a second).
# Every figure is printed.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cpu_limit=5      # percent of one core, at rest
repaint_limit=500 # milliseconds from uncovering to the picture shown again
figures=()

start_game
until_ok 60 "the game's window" find_window
placed || fail "cannot read the window's place"
step "window $window: ${win_w}x$win_h at ($abs_x, $abs_y)"
# The pointer away from the window: it moves no more.
xdotool mousemove 0 0

# A patch of the window in its top-left corner, and a part of it to cover in the middle.
patch=(10 10 40 40)
lid=($((win_w / 4)) $((win_h / 4)) $((win_w / 3)) $((win_h / 3)))

# rest_checks NAME: the checks above, in the state the game is in.
rest_checks() {
    local name=$1 r g b
    "$XTOOL" scribble "$window" "${patch[@]}"
    cpu_percent 3
    local idle=$cpu_pct
    shoot "$name-scribbled"
    read -r r g b _ < <("$XTOOL" pixel "$last_shot" $((patch[0] + patch[2] / 2)) $((patch[1] + patch[3] / 2)))
    ((r == 255 && g == 0 && b == 255)) ||
        fail "$name: the patch painted over the window was drawn over within 3 s ($r $g $b at its middle): the game drew frames at rest ($last_shot)"
    step "$name: ${idle}% of one core over 3 s at rest, and no frame drawn"

    # The cover goes up at once; the game's time is measured while it lies there.
    "$XTOOL" cover "$window" "${lid[@]}" 2000 5000 >"$E2E_SCRATCH/cover-$name.txt" 2>&1 &
    local coverer=$! status=0
    sleep 0.4
    cpu_percent 1.4
    local covered=$cpu_pct
    wait "$coverer" || status=$?
    local repaint
    repaint=$(cat "$E2E_SCRATCH/cover-$name.txt")
    ((status == 0)) || fail "$name: the uncovered part was not shown again: $repaint"
    step "$name: ${covered}% of one core while covered; repainted ${repaint} ms after it was uncovered"
    figures+=("$name: ${idle}% at rest, ${covered}% covered, repaint ${repaint} ms")
    awk -v a="$idle" -v b="$covered" -v l="$cpu_limit" 'BEGIN { exit !(a <= l && b <= l) }' ||
        fail "$name: the game used ${idle}% of one core at rest and ${covered}% while covered (limit ${cpu_limit}%)"
    awk -v t="$repaint" -v l="$repaint_limit" 'BEGIN { exit !(t <= l) }' ||
        fail "$name: the uncovered part took ${repaint} ms to show again (limit ${repaint_limit} ms)"
}

# --- the opening, the phone unlocked and still -------------------------------------------
feed=0
unlocked() {
    fitted opening 97 "$img/Scene1_UI_BGR.png" "$img/Scene1_UI_Hand.png" "$img/Scene1_UI_Thumb.png" \
        "$img/UI_GetDressed_Button.png" "742,77,508,906" || return 1
    # The top of the first post on the phone's screen (the thumb never reaches it).
    read -r feed _ < <("$XTOOL" match-at "$last_shot" "$img/UI_Post1.png" 742 77 508 400) || return 1
    seen="$seen; first post ${feed}%"
    ((feed >= 90))
}
((win_w == 1920 && win_h == 1080)) || fail "the window is ${win_w}x$win_h, not 1920x1080 on this screen"
until_ok 60 "the opening with the phone unlocked" unlocked
sleep 0.5
rest_checks opening

# --- the wardrobe, untouched ------------------------------------------------------------------
read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")
click_scene "$bx" "$by"
xdotool mousemove 0 0
until_ok 60 "the dressing scene" fitted dressing 90 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" "1340,390,580,690"
sleep 1
rest_checks wardrobe

# --- the ending -------------------------------------------------------------------------------
read -r rx ry < <("$XTOOL" opaque-point "$img/UI_Ready_Button.png" "${selector_buttons[@]}")
click_scene "$rx" "$ry"
xdotool mousemove 0 0
until_ok 60 "the bad ending" fitted ending 95 "$img/Bad_End.png"
sleep 0.5
rest_checks ending

"$XTOOL" close "$window"
ends_with_status_0
printf '%s\n' "${figures[@]}"
echo "rest passed"
