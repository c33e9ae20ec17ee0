#!/usr/bin/env bash
# Whatever the window's shape, the scene keeps its 16:9 shape: the largest that fits, in
# the middle, between black bars. A click on a bar hits nothing; a click on the picture
# hits what is drawn there. On the test display (no window manager), the window resized
# by xdotool:
#   1440x1080 (4:3)   bars above and below;
#   1920x600          bars left and right; the click on the right bar lands where the
#                     get-dressed button would be if the scene were stretched over the
#                     whole window.
# Each resize must be drawn at once. Then the get-dressed button, clicked where the
# letterboxed picture shows it, leads on.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

opening_over=("$img/Scene1_UI_Hand.png" "$img/Scene1_UI_Thumb.png" "$img/UI_GetDressed_Button.png" "742,77,508,906")
read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")

start_game
until_ok 60 "the game's window" find_window
until_ok 30 "the window at its place" at_size 1920 1080
xdotool mousemove 0 0
still_opening() {
    fitted "$1" 97 "$img/Scene1_UI_BGR.png" "${opening_over[@]}"
}
until_ok 60 "the opening at rest" still_opening opening
step "opening at 1920x1080: $seen"

# The get-dressed button is solid at scene (1700, 861), right of where the 1920x600
# window's picture ends.
solid=$("$XTOOL" pixel "$img/UI_GetDressed_Button.png" 1700 861)
[[ $solid == *" 255" ]] || fail "the get-dressed button is not solid at (1700, 861): $solid"
# width height; which bars; the bar click, in window coordinates
cases=(
    "1440 1080 above-and-below 1100 1060"
    "1920 600 left-and-right 1700 $((861 * 600 / 1080))"
)
for c in "${cases[@]}"; do
    read -r w h bars cx cy <<<"$c"
    xdotool windowsize --sync "$window" "$w" "$h"
    until_ok 15 "the window at ${w}x$h" at_size "$w" "$h"
    # At rest, a resize is drawn at once: the first look, half a second on, finds it.
    sleep 0.5
    still_opening "opening-${w}x$h" || fail "half a second after the resize to ${w}x$h, the picture is not letterboxed ($seen)"
    step "${w}x$h: $seen"
    case $bars in
    above-and-below) ((pic_x == 0 && pic_w == w && pic_y > 0 && pic_h < h)) ;;
    left-and-right) ((pic_y == 0 && pic_h == h && pic_x > 0 && pic_w < w)) ;;
    esac || fail "the bars are not $bars in the ${w}x$h window ($seen)"
    ((bar_all > 0)) || fail "no bar pixels in the ${w}x$h window"

    # The click on a bar: nothing happens.
    ((cx < pic_x || cx >= pic_x + pic_w || cy < pic_y || cy >= pic_y + pic_h)) ||
        fail "the bar click at ($cx, $cy) would land on the picture"
    step "clicking the $bars bar at ($cx, $cy)"
    click_at "$cx" "$cy"
    xdotool mousemove 0 0
    sleep 1.5
    still_opening "bar-click-${w}x$h" || fail "after the click on a bar the opening is gone ($seen)"
    step "still the opening: $seen"
done

# The get-dressed button where the letterboxed picture shows it.
step "clicking the get-dressed button at scene ($bx, $by) in the ${w}x$h window"
click_scene "$bx" "$by"
xdotool mousemove 0 0
until_ok 30 "the dressing scene, letterboxed" \
    fitted dressing 90 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" "1340,390,580,690"
step "dressing at ${w}x$h: $seen"

"$XTOOL" close "$window"
ends_with_status_0
echo "letterbox passed"
