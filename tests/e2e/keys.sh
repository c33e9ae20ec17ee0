#!/usr/bin/env bash
# Fit Check played by keys, typed through XTEST as a player types them:
#   1. keys alone, no pointer motion or click at all: Enter at the opening, the trending
#      outfit picked with the arrows, Enter on ready: the good ending; M shows the volume
#      badge; Ctrl+Q ends the game with status 0;
#   2. the feed by keys and by the wheel, checked by pixel at the exact scroll positions;
#      the focus mark and the hint come with the first key and go with a mouse motion;
#      in the wardrobe, the phone taken out and put away by keys, the bad ending;
#   3. keys alone on a 1280x800 screen under openbox (a handheld's): the good ending,
#      letterboxed.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ui=$FITCHECK_ASSETS/ui

# Where the hint stands in the opening scene and how far the feed goes (three 640-pixel
# posts on a 906-pixel screen).
hint_opening=(16 952)
feed_end=1014
feed_ref=$E2E_SCRATCH/feed.png
"$XTOOL" stack "$feed_ref" "$img/UI_Post1.png" "$img/UI_Post2.png" "$img/UI_Post3.png"

keys() { xdotool key --delay 120 "$@"; }

# A game of its own on a display of its own: 2560x1440 with no manager puts the window at
# (500, 200), 1920x1080, so the scene's points are the window's.
start_plain() {
    cleanup
    start_xvfb 2560x1440
    unset E2E_WM
    start_game
    until_ok 60 "the game's window" find_window
    until_ok 30 "the window at its place" at_size 1920 1080
    focus_game
}

# feed_at S: the phone's screen shows the feed scrolled to S, every pixel of its upper part
# but the rim that the phone's frame covers (the thumb stays below it).
feed=0
feed_at() {
    shoot "feed-$1" || return 1
    read -r feed _ < <("$XTOOL" match-at "$last_shot" "$feed_ref" 750 85 490 392 8 $(($1 + 8))) || return 1
    seen="feed at $1: ${feed}% ($last_shot)"
    ((feed == 100))
}

# same_area A.png B.png X Y W H: the two shots show the same pixels there.
same_area() {
    local same
    read -r same _ < <("$XTOOL" match-at "$1" "$2" "$3" "$4" "$5" "$6" "$3" "$4")
    ((same == 100))
}

# hint_shows: the keys' hint stands in the opening scene's corner.
hint=0
hint_shows() {
    shoot hint || return 1
    # The whole hint: match-at stops at the picture's own edges.
    read -r hint _ < <("$XTOOL" match-at "$last_shot" "$ui/hint_keys_opening.png" \
        "${hint_opening[0]}" "${hint_opening[1]}" 1920 1080) || return 1
    seen="hint ${hint}% ($last_shot)"
    ((hint >= 95))
}

# --- 1. keys alone to the good ending -------------------------------------------------
step "=== keys alone, 2560x1440"
start_plain
until_ok 120 "the opening scene" shows opening 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png"
keys Return
until_ok 60 "the dressing scene after Enter" \
    shows dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"
step "dressing scene by Enter: ${share}%"
# The focus starts on the top row, the shirt; each row a step forward, then down to ready.
keys Right Down Right Down Right Down Return
until_ok 60 "the good ending after the keys" shows ending 95 "$img/Good_End.png"
step "good ending by keys: ${share}%"
shoot before-badge
before=$last_shot
keys m
badge_shown() {
    shoot badge || return 1
    ! same_area "$before" "$last_shot" 0 0 1920 200
}
until_ok 10 "the volume badge after M" badge_shown
step "volume badge on screen ($last_shot)"
keys ctrl+q
ends_with_status_0 "Ctrl+Q"
step "Ctrl+Q ended the game with status 0"

# --- 2. the feed by keys and wheel; the focus mark; the phone by keys ------------------
step "=== the feed by keys and wheel, 2560x1440"
start_plain
until_ok 120 "the unlocked phone with the feed at its top" feed_at 0
shoot no-hint
plain=$last_shot
same_area "$plain" "$plain" 0 0 10 10 # the comparison itself works
keys Down
until_ok 10 "the feed at 150 after Down" feed_at 150
until_ok 10 "the keys' hint after the first key" hint_shows
step "Down: feed at 150, hint ${hint}%"
# The focus mark around the get-dressed button: not in the frame before any key.
! same_area "$plain" "$last_shot" 1354 761 532 216 || fail "no focus mark around the get-dressed button"
# Up to two frames after the key: the badge of the first key may take a moment, the
# feed's target must not: check each position once it has settled.
for k in "Down 300" "Next 1014" "Up 864" "Home 0" "End 1014" "Prior 108" "Home 0" "Up 0"; do
    read -r key at <<<"$k"
    keys "$key"
    until_ok 10 "the feed at $at after $key" feed_at "$at"
    step "$key: feed at $at"
done
# A mouse motion hides the hint and the focus mark.
xdotool mousemove 1496 677 # the phone's screen, in the window at (500, 200)
hidden() {
    shoot hidden || return 1
    same_area "$plain" "$last_shot" 1354 761 532 216 && same_area "$plain" "$last_shot" 0 900 1920 180
}
until_ok 10 "the hint and the focus mark to go with the mouse" hidden
step "mouse motion: hint and focus mark gone"
# The wheel over the phone's screen: 150 feed pixels a notch, within the feed.
for k in "5 150" "5 300" "4 150" "4 0" "4 0"; do
    read -r button at <<<"$k"
    xdotool click "$button"
    until_ok 10 "the feed at $at after wheel button $button" feed_at "$at"
    step "wheel button $button: feed at $at"
done
keys End
until_ok 10 "the feed at its end by End" feed_at "$feed_end"
# Space presses the button too; in the wardrobe Shift+Tab goes round to the phone.
keys space
until_ok 60 "the dressing scene after Space" \
    shows dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"
keys shift+Tab Return
until_ok 30 "the phone taken out and unlocked, its feed at the top" feed_at 0
keys Down
until_ok 10 "the wardrobe phone's feed at 150" feed_at 150
keys Escape
parked() {
    shoot parked || return 1
    read -r share _ < <("$XTOOL" letterbox "$last_shot" "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" \
        "1330,370,590,710" "1500,250,420,140")
    seen="dressing background ${share}% ($last_shot)"
    # Out in the middle, the phone hides a quarter of it.
    ((share >= 90))
}
until_ok 30 "the phone put away by Escape" parked
step "the phone out by Shift+Tab and Enter, put away by Escape"
# From the phone up to ready, untouched outfit: the bad ending.
keys Up Return
until_ok 60 "the bad ending" shows ending 95 "$img/Bad_End.png"
step "bad ending by keys"
keys ctrl+q
ends_with_status_0 "Ctrl+Q"

# --- 3. a handheld's screen under openbox ------------------------------------------------
step "=== keys alone, 1280x800 under openbox"
cleanup
start_xvfb 1280x800
start_wm openbox
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
start_game
until_ok 60 "the game's window" find_window
until_ok 30 "the window manager to frame the window" framed
focus_game
until_ok 120 "the opening scene fitted" fitted opening 60 "$img/Scene1_UI_BGR.png" \
    "$img/Scene1_UI_Hand.png" "$img/Scene1_UI_Thumb.png" "$img/UI_GetDressed_Button.png" "742,77,508,906" \
    "0,900,1920,180" "1354,761,532,216"
step "opening fitted in ${pic_w}x${pic_h}"
keys Return
until_ok 60 "the dressing scene fitted" fitted dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" \
    "1330,370,590,710" "1500,250,420,140" "40,150,700,800"
keys Right Down Right Down Right Tab Return
until_ok 60 "the good ending fitted" fitted ending 95 "$img/Good_End.png"
step "good ending on 1280x800 by keys: ${share}%"
keys ctrl+q
ends_with_status_0 "Ctrl+Q"
step "keys passed"
