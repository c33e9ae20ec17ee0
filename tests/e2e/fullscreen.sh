#!/usr/bin/env bash
# Fullscreen by the keys, typed through XTEST as a player types them: F11 in and Escape
# out, then Alt+Enter in and F11 out. In fullscreen the window covers the whole monitor,
# the scene letterboxed in it when the monitor is not 16:9, and clicks hit where things
# are drawn; out of it the window is back where it was, at its size; the scene and the
# outfit carry on throughout. Two screens, each an Xvfb of the test's own:
#   1280x1024 under openbox   fullscreen through EWMH (_NET_WM_STATE_FULLSCREEN), bars
#                             above and below;
#   2560x1440, no manager     the game covers the monitor itself (the 1920x1080 window
#                             fits at its place there, so in and out differ).
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

opening_over=("$img/Scene1_UI_Hand.png" "$img/Scene1_UI_Thumb.png" "$img/UI_GetDressed_Button.png" "742,77,508,906")
read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")
others() { # the selector buttons but the one named
    local b
    for b in "${selector_buttons[@]}"; do [[ $b == *"$1"* ]] || echo "$b"; done
    echo "$img/UI_Ready_Button.png"
}
mapfile -t not_shoes < <(others ShoesNext)
mapfile -t not_shirt < <(others ShirtNext)
read -r shoes_x shoes_y < <("$XTOOL" opaque-point "$img/UI_Wardrobe_ShoesNext.png" "${not_shoes[@]}")
read -r shirt_x shirt_y < <("$XTOOL" opaque-point "$img/UI_Wardrobe_ShirtNext.png" "${not_shirt[@]}")

# The outfit, as the numbers of the shoes, pants and shirt pictures worn.
kinds=(Shoes Pants Shirt)
outfit=(1 1 1)
not_garments=("${selector_buttons[@]}" "$img/UI_Ready_Button.png" "1340,390,580,690")
# outfit_ref S P T [whole]: the garments' areas as the game draws that outfit (the glow
# and the lines over them), transparent elsewhere, or the whole scene; prints its path.
outfit_ref() {
    local ref=$E2E_SCRATCH/outfit-$1$2$3${4:+-$4}.png
    local pics=("$img/Scene2_UI_Shoes$1.png" "$img/Scene2_UI_Pants$2.png" "$img/Scene2_UI_Shirt$3.png")
    local within=(--within "${pics[@]}")
    [[ -z ${4:-} ]] || within=()
    [[ -f $ref ]] || "$XTOOL" compose "$ref" "$img/Scene2_UI_BGR.png" "${pics[@]}" \
        "$img/UI_Wardrobe_Glow.png" "$img/UI_Wardrobe_Lines.png" "${within[@]}"
    echo "$ref"
}
# dressed NAME: the dressing scene, fitted between black bars, shows the outfit: the whole
# scene but the buttons and the parked phone, and the garments' areas in particular.
dressed() {
    local whole
    fitted "$1" 97 "$(outfit_ref "${outfit[@]}" whole)" "${not_garments[@]}" || return 1
    whole=$seen
    read -r share _ < <("$XTOOL" letterbox "$last_shot" "$(outfit_ref "${outfit[@]}")" "${not_garments[@]}")
    seen="outfit ${outfit[*]}: the garments ${share}%; the scene $whole"
    ((share >= 95))
}
# changed NAME KIND: KIND (0 shoes, 1 pants, 2 shirt) shows another garment than before,
# the rest of the outfit as it was; outfit takes the new one.
changed() {
    local name=$1 k=$2 n try share_n
    shoot "$name" || return 1
    for n in 1 2 3 4; do
        [[ $n != "${outfit[k]}" && -f $img/Scene2_UI_${kinds[k]}$n.png ]] || continue
        try=("${outfit[@]}")
        try[k]=$n
        read -r share_n _ < <("$XTOOL" letterbox "$last_shot" "$(outfit_ref "${try[@]}")" "${not_garments[@]}")
        seen="${kinds[k]} $n: ${share_n}% ($last_shot)"
        if ((share_n >= 95)); then
            outfit[k]=$n
            return 0
        fi
    done
    return 1
}

# screen, window manager (none: the game covers the monitor itself)
cases=("1280x1024 openbox" "2560x1440 none")
for c in "${cases[@]}"; do
    read -r screen wm <<<"$c"
    step "=== $screen, window manager: $wm"
    start_xvfb "$screen"
    unset E2E_WM
    [[ $wm == none ]] || start_wm "$wm"
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)

    start_game
    until_ok 60 "the game's window" find_window
    xdotool mousemove 0 0
    until_ok 60 "the opening at rest" fitted opening 97 "$img/Scene1_UI_BGR.png" "${opening_over[@]}"
    click_scene "$bx" "$by"
    until_ok 30 "the dressing scene" fitted dressing 90 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" "1340,390,580,690"
    outfit=(1 1 1)
    until_ok 30 "the first outfit" dressed dressed-first
    click_scene "$shoes_x" "$shoes_y"
    xdotool mousemove 0 0
    until_ok 30 "other shoes" changed shoes 0
    placed || fail "cannot read the window's place"
    windowed=("$abs_x" "$abs_y" "$win_w" "$win_h")
    step "windowed: ${win_w}x$win_h at ($abs_x, $abs_y), outfit ${outfit[*]}"

    # key in, key out
    for keys in "F11 Escape" "alt+Return F11"; do
        read -r key_in key_out <<<"$keys"
        focus_game
        xdotool key "$key_in"
        until_ok 15 "fullscreen after $key_in" fullscreen_on
        step "$key_in: $seen"
        # Drawn at once: the first look, half a second on, finds the scene in fullscreen.
        sleep 0.5
        dressed "full-$key_in" || fail "half a second into fullscreen the scene or the outfit is not shown ($seen)"
        step "fullscreen picture ${pic_w}x$pic_h at ($pic_x, $pic_y): $seen"
        ((pic_w == screen_w || pic_h == screen_h)) || fail "the picture does not fill the screen's width or height"
        if [[ $key_in == F11 ]]; then
            # A click in fullscreen hits where the selector's button is drawn.
            click_scene "$shirt_x" "$shirt_y"
            xdotool mousemove 0 0
            until_ok 30 "another shirt after a click in fullscreen" changed full-shirt 2
            step "the shirt's next button hit in fullscreen: outfit ${outfit[*]}"
        fi
        focus_game
        xdotool key "$key_out"
        until_ok 15 "the window back as it was after $key_out" windowed_again
        step "$key_out: $seen"
        sleep 0.5
        dressed "back-$key_out" || fail "half a second out of fullscreen the scene or the outfit is not shown ($seen)"
        step "windowed again: $seen"
    done

    if [[ -n ${E2E_WM:-} ]]; then close_game; else "$XTOOL" close "$window"; fi
    ends_with_status_0
    step "closed with status 0"
    cleanup
done
echo "fullscreen passed"
