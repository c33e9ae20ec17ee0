#!/usr/bin/env bash
# Plays Fit Check on a real desktop of a given screen size, as a player meets it there:
#
#   desktop.sh openbox|xfwm4|gnome WIDTHxHEIGHT
#
# openbox and xfwm4 (XFCE's manager) run on an Xvfb screen of that size; gnome is GNOME's
# mutter as a headless Wayland compositor with one monitor of that size, and the game
# runs on its Xwayland. The window, with its frame and title bar, must lie on the screen
# inside the work area, and show the whole scene fitted into it, as large as the work
# area allows; then the game is played to an ending by clicks at the scaled places (the
# bad ending on the smaller screen, the good one on the larger), with F11 to fullscreen
# and back on the way, and closed with the manager's Alt+F4 (under GNOME, the title
# bar's close button).
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
set -euo pipefail

desktop=${1:?desktop: openbox, xfwm4 or gnome}
screen=${2:?screen size, WIDTHxHEIGHT}
[[ $screen =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "not a screen size: $screen" >&2; exit 2; }

# GNOME: mutter starts Xwayland and runs this script again inside the session, with
# DISPLAY and XAUTHORITY set to its Xwayland; its status is this test's.
if [[ $desktop == gnome && -z ${E2E_IN_GNOME:-} ]]; then
    : "${E2E_SCRATCH:?scratch directory}"
    mkdir -p "$(dirname "$E2E_SCRATCH")"
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/fitcheck-runtime.XXXXXX")
    chmod 0700 "$runtime"
    mutter_log=$E2E_SCRATCH.mutter.log
    status=0
    env -u DISPLAY -u XAUTHORITY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" E2E_IN_GNOME=1 \
        timeout 280 dbus-run-session -- mutter --headless --wayland --virtual-monitor "$screen" \
        -- bash "${BASH_SOURCE[0]}" "$@" >"$mutter_log" 2>&1 || status=$?
    rm -rf "$runtime"
    # The script's own lines, then mutter's last words when it failed.
    grep -E '^(---|FAIL|  \||game output|screenshots kept|desktop passed)' "$mutter_log" || true
    if ((status != 0)); then
        echo "FAIL: the GNOME session ended with status $status; mutter's log: $mutter_log" >&2
        grep -vE '^(---|FAIL|  \||game output|screenshots kept)' "$mutter_log" | tail -n 15 >&2
    fi
    exit "$status"
fi

export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

case $desktop in
openbox | xfwm4)
    start_xvfb "$screen"
    start_wm "$desktop"
    ;;
gnome)
    step "GNOME session: Xwayland on $DISPLAY, Wayland on ${WAYLAND_DISPLAY:-?}"
    until_ok 30 "mutter to manage the screen" wm_running ""
    export E2E_WM=1
    step "window manager: $wm_name"
    ;;
*) fail "no such desktop: $desktop" ;;
esac
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
[[ "${screen_w}x$screen_h" == "$screen" ]] || fail "the screen is ${screen_w}x$screen_h, not $screen"

start_game
until_ok 60 "the game's window" find_window
until_ok 30 "the manager to frame the window" read_frame_extents
step "window $window, frame extents left $frame_l right $frame_r top $frame_t bottom $frame_b"

# The opening scene, the phone unlocked: the background wherever the hand, the phone, its
# screen (742, 77, 508 by 906) and the button leave it showing.
opening_over=("$img/Scene1_UI_Hand.png" "$img/Scene1_UI_Thumb.png" "$img/UI_GetDressed_Button.png" "742,77,508,906")
until_ok 90 "the opening scene fitted into the window" fitted opening 97 "$img/Scene1_UI_BGR.png" "${opening_over[@]}"
step "opening: $seen"

# --- the window on the screen ----------------------------------------------------------------
placed || fail "cannot read the window's place"
read_frame_extents || fail "the frame extents are gone"
read_work_area
step "window at ($abs_x, $abs_y) size ${win_w}x$win_h; work area ${work_w}x$work_h+$work_x+$work_y; state: $(wm_state)"
frame_left=$((abs_x - frame_l)) frame_top=$((abs_y - frame_t))
frame_right=$((abs_x + win_w + frame_r)) frame_bottom=$((abs_y + win_h + frame_b))
((frame_t > 0)) || fail "the window has no title bar (frame extents $frame_l, $frame_r, $frame_t, $frame_b)"
((frame_left >= work_x && frame_top >= work_y)) ||
    fail "the frame's top-left corner ($frame_left, $frame_top) is outside the work area"
((frame_right <= work_x + work_w && frame_bottom <= work_y + work_h)) ||
    fail "the frame's bottom-right corner ($frame_right, $frame_bottom) is outside the work area"
# The largest 16:9 picture whose window, with its frame, fits the work area.
room_w=$((work_w - frame_l - frame_r)) room_h=$((work_h - frame_t - frame_b))
best_w=$room_w
((best_w * 9 <= room_h * 16)) || best_w=$((room_h * 16 / 9))
best_h=$((best_w * 9 / 16))
step "picture ${pic_w}x$pic_h at ($pic_x, $pic_y) in the window; the largest the work area allows: ${best_w}x$best_h"
((pic_w * pic_h * 100 >= 95 * best_w * best_h)) ||
    fail "the picture, ${pic_w}x$pic_h, is less than 95% of the ${best_w}x$best_h the work area allows"
((pic_w <= best_w + 1 && pic_h <= best_h + 1)) || fail "the picture is larger than the work area allows"
centre_dx=$(((frame_left + frame_right) - (2 * work_x + work_w)))
centre_dy=$(((frame_top + frame_bottom) - (2 * work_y + work_h)))
step "the frame's centre stands ($((centre_dx / 2)), $((centre_dy / 2))) from the work area's"

# --- played to an ending by clicks at the scaled places ------------------------------------------
xdotool mousemove "$((abs_x + 2))" "$((abs_y + win_h - 2))"
read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")
step "clicking the get-dressed button at scene ($bx, $by)"
click_scene "$bx" "$by"
# The phone parked at the side, with the hand, covers (1340, 390, 580 by 690).
until_ok 60 "the dressing scene" fitted dressing 90 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" "1340,390,580,690"
step "dressing: $seen"
# F11 and back, through this desktop's manager: the scene fills the screen, then the
# window is back where it was.
placed || fail "cannot read the window's place"
windowed=("$abs_x" "$abs_y" "$win_w" "$win_h")
focus_game
xdotool key F11
until_ok 15 "fullscreen after F11" fullscreen_on
step "F11: $seen"
sleep 0.5
fitted dressing-full 90 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" "1340,390,580,690" ||
    fail "half a second into fullscreen the dressing scene does not fill the screen ($seen)"
focus_game
xdotool key F11
until_ok 15 "the window back as it was after F11" windowed_again
step "F11 again: $seen"
xdotool mousemove "$((abs_x + 2))" "$((abs_y + win_h - 2))"

# On the larger screen, the trending look: every selector one step on.
ending=Bad other_ending=Good
if [[ $screen == 1920x1080 ]]; then
    ending=Good other_ending=Bad
    for item in Shoes Pants Shirt; do
        mapfile -t others < <(printf '%s\n' "${selector_buttons[@]}" "$img/UI_Ready_Button.png" | grep -v "${item}Next")
        read -r nx ny < <("$XTOOL" opaque-point "$img/UI_Wardrobe_${item}Next.png" "${others[@]}")
        step "clicking the ${item,,} selector's next button at scene ($nx, $ny)"
        click_scene "$nx" "$ny"
    done
fi
read -r rx ry < <("$XTOOL" opaque-point "$img/UI_Ready_Button.png" "${selector_buttons[@]}")
step "clicking the ready button at scene ($rx, $ry)"
click_scene "$rx" "$ry"
until_ok 60 "the ${ending,,} ending" fitted ending 95 "$img/${ending}_End.png"
step "${ending,,} ending: $seen"
read -r other _ < <("$XTOOL" letterbox "$last_shot" "$img/${other_ending}_End.png")
((other < 95)) || fail "the ending matches the ${other_ending,,} ending as well (${other}%)"

# --- closed as a player closes it ------------------------------------------------------------------
if [[ $desktop == gnome ]]; then
    # Keys typed through XTEST stay inside Xwayland, out of mutter's reach; its title bar is
    # an X client, so the close button at the bar's right end takes a click.
    how="the title bar's close button"
    placed || fail "cannot read the window's place"
    step "clicking the close button at ($((abs_x + win_w + frame_r - 18)), $((abs_y - frame_t / 2)))"
    xdotool mousemove "$((abs_x + win_w + frame_r - 18))" "$((abs_y - frame_t / 2))"
    sleep 0.3
    xdotool click 1
else
    how="Alt+F4"
    close_game
fi
ends_with_status_0 "$how"
step "the game exited with status 0"
echo "desktop passed: $desktop on $screen"
