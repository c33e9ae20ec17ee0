#!/usr/bin/env bash
# The window-manager cases a player meets, on the real game under Xvfb. There is no window
# manager on the test display, so xdotool and xtool do what one would:
#   - focus lost and regained, the pointer leaving and entering: the game plays on;
#   - minimised and restored (unmapped and mapped again): the game plays on;
#   - resized to half size: the same picture, scaled, with the feed still clipped to the
#     phone's screen; resized to 1 by 1 and back; the get-dressed button answers a click
#     where it is drawn at half size;
#   - a close request queued behind a burst of pointer events: the game ends at once with
#     status 0.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
# Every wait is bounded, and together the bounds stay under the test's time limit.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_game
until_ok 30 "the game's window" find_window
until_ok 15 "the window to stand at (500, 200) with size 1920x1080" at_size 1920 1080
step "window $window at ($win_x, $win_y)"
# The pointer stays off the window between clicks, so no button lights up on a screenshot.
xdotool mousemove 5 5

# The opening scene, and the first post at the top of the phone's screen, (742, 77): its
# upper 400 rows, which the thumb never reaches.
feed=0
feed_shows() {
    shows "$1" 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png" || return 1
    read -r feed _ < <("$XTOOL" match-at "$last_shot" "$img/UI_Post1.png" 742 77 508 400) || return 1
    seen="background ${share}%, first post ${feed}% in $last_shot"
    ((feed >= 90))
}
until_ok 90 "the opening scene with the phone unlocked" feed_shows opening
step "opening scene with its feed: background ${share}%, feed ${feed}% ($last_shot)"

# --- focus ----------------------------------------------------------------------
root=$(xdotool search --maxdepth 0 --name '' | head -n 1)
focus_is() {
    local focused
    focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
    seen="focus on $focused"
    [[ $focused == "$1" ]]
}
xdotool windowfocus "$window"
until_ok 10 "the focus on the game's window" focus_is "$window"
xdotool windowfocus "$root"
until_ok 10 "the focus to leave the game's window" focus_is "$root"
step "focus lost to the root window"
# The pointer enters and leaves while the window has no focus.
xdotool mousemove "$((win_x + 100))" "$((win_y + 900))" mousemove 5 5
sleep 1
alive || fail "the game ended when it lost the focus"
until_ok 30 "the game to go on drawing without the focus" feed_shows unfocused
xdotool windowfocus "$window"
until_ok 10 "the focus back on the game's window" focus_is "$window"
sleep 0.5
until_ok 30 "the game to go on drawing with the focus back" feed_shows refocused
step "focus regained; the game draws on"

# --- minimised and restored -------------------------------------------------------
xdotool windowunmap --sync "$window"
step "window unmapped"
sleep 2
alive || fail "the game ended when its window was unmapped"
xdotool windowmap --sync "$window"
until_ok 15 "the window mapped again at its place" at_size 1920 1080
until_ok 30 "the game to draw again once mapped" feed_shows restored
step "window mapped again; the game draws on ($last_shot)"
full=$last_shot

# --- resized ----------------------------------------------------------------------
# The game draws in its 1920x1080 scene space, stretched over the window: at half size
# every pixel shows what the full-size frame showed there, the feed only on the phone's
# screen (742, 77, 508 by 906) and nothing of it in a band around that rectangle.
inside=0 around=0 elsewhere=0
scaled_shows_full() {
    shoot "$1" || return 1
    read -r inside around elsewhere < <("$XTOOL" scaled-match "$full" "$last_shot" 742 77 508 906 24) || return 1
    seen="on the screen ${inside}%, around it ${around}%, elsewhere ${elsewhere}% ($last_shot)"
    ((inside >= 90 && around >= 90 && elsewhere >= 90))
}
xdotool windowsize --sync "$window" 960 540
until_ok 15 "the window at 960x540" at_size 960 540
until_ok 30 "the half-size window to show the full-size frame, scaled" scaled_shows_full half
step "at 960x540: ${seen}"

xdotool windowsize --sync "$window" 1 1
until_ok 15 "the window at 1x1" at_size 1 1
sleep 1
alive || fail "the game ended at a 1x1 window"
xdotool windowsize --sync "$window" 960 540
until_ok 15 "the window back at 960x540" at_size 960 540
until_ok 30 "the half-size frame again after 1x1" scaled_shows_full half-again
step "1x1 and back: ${seen}"

# The get-dressed button, clicked where it is drawn at half size.
read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")
step "clicking the get-dressed button at half size, at ($((bx / 2)), $((by / 2)))"
click_at "$((bx / 2))" "$((by / 2))"
xdotool mousemove 5 5
xdotool windowsize --sync "$window" 1920 1080
until_ok 15 "the window back at 1920x1080" at_size 1920 1080
until_ok 45 "the dressing scene after the click at half size" \
    shows dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"
step "dressing scene on screen: ${share}% ($last_shot)"

# --- close request behind queued events ---------------------------------------------
# The game is stopped while a burst of pointer events and then the close request reach
# its connection, so all of them are queued when it runs again: it must take the close
# request as it comes, drop the rest, and end with status 0 at once.
read -r nx ny < <("$XTOOL" opaque-point "$img/UI_Wardrobe_ShoesNext.png" "${selector_buttons[@]:1}" \
    "$img/UI_Ready_Button.png")
burst=()
for i in $(seq 1 80); do
    burst+=(mousemove "$((win_x + (i * 97) % 1920))" "$((win_y + (i * 61) % 1080))")
done
for i in $(seq 1 5); do
    burst+=(mousemove "$((win_x + nx))" "$((win_y + ny))" click 1)
done
burst+=(mousemove "$((win_x + 1580))" "$((win_y + 700))" click 1) # the parked phone
for i in $(seq 1 80); do
    burst+=(mousemove "$((win_x + 900 + i))" "$((win_y + 300 + i))")
done
kill -STOP "$game_pid"
xdotool "${burst[@]}"
"$XTOOL" close "$window"
step "burst of $((${#burst[@]} / 3)) pointer events and a close request queued"
started=$(date +%s%N)
kill -CONT "$game_pid"
deadline=$((SECONDS + 10))
while alive; do
    ((SECONDS < deadline)) || fail "the game did not exit within 10 s of the close request"
    sleep 0.02
done
took_ms=$((($(date +%s%N) - started) / 1000000))
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with status $status after the close request"
((took_ms <= 3000)) || fail "the game took ${took_ms} ms to end after the close request"
step "the game exited with status 0, ${took_ms} ms after it ran again"
echo "window manager cases passed"
