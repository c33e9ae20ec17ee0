#!/usr/bin/env bash
# Takes screenshots of Fit Check's scenes from the real, running game and writes them
# to docs/screenshots/. Not a test: run it by hand or with 'make screenshots'.
#
#   tests/e2e/screenshots.sh [BUILD_DIR]      (default: build)
#
# It builds nothing: BUILD_DIR must already hold bin/fitcheck and bin/xtool ('make build'
# makes both). It runs itself again inside the build root under a virtual X server of
# its own (scripts/in-root xvfb-run), the same way 'make test' runs the tests.
#
# Two plays of the game, driven with xdotool as a player would:
#   first:  opening-swing      the hand still swinging the phone upright
#           opening            the phone unlocked, the feed at its top
#           opening-scrolled   the feed dragged up to a later post
#           wardrobe           the wardrobe, the phone parked at the side
#           wardrobe-phone     some garments changed, the phone taken out
#           bad-ending         ready with that outfit
#   second: wardrobe-keys      every selector one step on, then by keys to ready: the
#                              focus frame and the keys' hint
#           good-ending        ready pressed with Enter
#
# The swing lasts 50 steps of the game's clock, 0.83 s, so screenshots are taken one after
# another from the first drawn frame until the phone unlocks, and the one half way is kept.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
build=${1:-build}
[[ $build == /* ]] || build=$repo/$build

# Always on a virtual X server of its own inside the build root, never on the desktop.
if [[ -z ${FITCHECK_SHOTS_INSIDE:-} ]]; then
    cd "$repo"
    FITCHECK_SHOTS_INSIDE=1 exec scripts/in-root xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" \
        bash tests/e2e/screenshots.sh "$build"
fi

fitcheck=$build/bin/fitcheck
xtool=$build/bin/xtool
img=$repo/assets/img
out=$repo/docs/screenshots

fail() {
    echo "screenshots: $*" >&2
    exit 1
}
step() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }

[[ -x $fitcheck && -x $xtool ]] || fail "no $fitcheck or $xtool: build first ('make build')"
command -v xdotool >/dev/null || fail "xdotool is not installed"

# Work files go under the build directory, so they outlive the build root's /tmp.
scratch=$build/screenshots-work
rm -rf "$scratch"
mkdir -p "$scratch"
mkdir -p "$out"

game_pid=
alive() {
    local _pid _comm state
    [[ -n $game_pid ]] && read -r _pid _comm state _ 2>/dev/null <"/proc/$game_pid/stat" && [[ $state != Z ]]
}
on_exit() {
    local status=$?
    if alive; then
        kill -CONT "$game_pid" 2>/dev/null || true
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if ((status != 0)); then
        echo "game output:" >&2
        sed 's/^/  | /' "$scratch"/game*.log >&2 2>/dev/null || true
        echo "work files kept in $scratch" >&2
    fi
}
trap on_exit EXIT

# Bounded wait: until_ok SECONDS DESCRIPTION COMMAND...
until_ok() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out after ${limit} s waiting for $what"
        alive || fail "the game exited while waiting for $what"
        sleep 0.1
    done
}

window=
find_window() {
    window=$(xdotool search --name '^SFML works!$' 2>/dev/null | head -n 1) || true
    [[ -n $window ]]
}
win_x= win_y=
at_place() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
    win_x=$X win_y=$Y
    [[ $X == 500 && $Y == 200 && $WIDTH == 1920 && $HEIGHT == 1080 ]]
}

start_game() { # start_game RUN_NAME
    step "starting the game ($1)"
    (cd "$scratch" && exec "$fitcheck") >"$scratch/game-$1.log" 2>&1 &
    game_pid=$!
    window=
    local deadline=$((SECONDS + 20))
    until find_window; do
        ((SECONDS < deadline)) || fail "no game window after 20 s"
        alive || fail "the game exited before its window showed"
        sleep 0.02
    done
}

wait_in_place() {
    until_ok 10 "the window to stand at (500, 200) with size 1920x1080" at_place
}

stop_game() {
    step "closing the window"
    "$xtool" close "$window"
    local deadline=$((SECONDS + 10))
    while alive; do
        ((SECONDS < deadline)) || fail "the game did not exit within 10 s of the close request"
        sleep 0.1
    done
    local status=0
    wait "$game_pid" || status=$?
    game_pid=
    ((status == 0)) || fail "the game exited with status $status"
}

shot_no=0 last_shot=
shoot() { # shoot NAME: a screenshot into the scratch directory
    shot_no=$((shot_no + 1))
    last_shot=$(printf '%s/%03d-%s.png' "$scratch" "$shot_no" "$1")
    "$xtool" shot "$window" "$last_shot"
}

# Percentage of A's pixels that B shows with the same colour.
same() { # same A.png B.png
    local percent _
    read -r percent _ < <("$xtool" match "$2" "$1")
    echo "$percent"
}

# Shoots until two shots in a row are the same (every motion has ended); "last_shot"
# names the last one. Optionally also requires that it shows at least MIN percent of
# REF's opaque pixels (less those covered by EXCLUDE pictures).
settle() { # settle NAME [MIN REF.png [EXCLUDE.png ...]]
    local name=$1
    shift
    # Generous: on a busy machine the software-rendered game may draw only a few frames
    # a second, and the phone's slide takes 40 of them.
    local previous= deadline=$((SECONDS + 180)) share _
    while :; do
        ((SECONDS < deadline)) || fail "the $name screen did not come to rest within 180 s"
        alive || fail "the game exited while waiting for the $name screen"
        shoot "$name"
        if [[ -n $previous && $(same "$previous" "$last_shot") == 100 ]]; then
            if (($# == 0)); then break; fi
            read -r share _ < <("$xtool" match "$last_shot" "${@:2}")
            ((share >= $1)) && break
        fi
        previous=$last_shot
        sleep 0.2
    done
}
keep() { # keep NAME: the last shot becomes docs/screenshots/NAME.png
    cp "$last_shot" "$out/$1.png"
    step "wrote docs/screenshots/$1.png"
}
settled_shot() { # settled_shot NAME [MIN REF.png [EXCLUDE.png ...]]
    settle "$@"
    keep "$1"
}

move_to() { xdotool mousemove "$((win_x + $1))" "$((win_y + $2))"; }
click_at() { # click_at X Y (window coordinates)
    move_to "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    sleep 0.2
}
# A point of BUTTON that no other button or garment picture covers.
button_point() { # button_point BUTTON.png [OTHER.png ...]
    "$xtool" opaque-point "$@"
}

selector_buttons=()
for item in Shoes Pants Shirt; do
    selector_buttons+=("$img/UI_Wardrobe_${item}Next.png" "$img/UI_Wardrobe_${item}Prev.png")
done
all_buttons=("${selector_buttons[@]}" "$img/UI_Ready_Button.png")
others_than() { # others_than BUTTON.png: every button picture but this one
    local b
    for b in "${all_buttons[@]}"; do [[ $b == "$1" ]] || echo "$b"; done
}
click_button() { # click_button NAME (picture name under assets/img, without .png)
    local picture=$img/$1.png x y
    mapfile -t others < <(others_than "$picture")
    read -r x y < <(button_point "$picture" "${others[@]}")
    step "clicking $1 at ($x, $y)"
    click_at "$x" "$y"
}
click_get_dressed() {
    local x y
    read -r x y < <(button_point "$img/UI_GetDressed_Button.png")
    step "clicking the get-dressed button at ($x, $y)"
    click_at "$x" "$y"
}

dressing_over=("$img/UI_Wardrobe_Glow.png" "$img/UI_Wardrobe_Lines.png"
    "$img/Scene2_UI_Shoes1.png" "$img/Scene2_UI_Pants1.png" "$img/Scene2_UI_Shirt1.png"
    "${all_buttons[@]}")

# --- first play: the opening, the wardrobe and the bad ending ------------------------
start_game first
step "window $window; following the swing"

# Screenshots as fast as they come, and only then looked at: the swing is over before a
# few shots with their comparisons would be. Kept: those that show the opening drawn, the
# hand not yet upright with the phone unlocked (the upright hand picture in full), and
# unlike the one before.
upright=("$img/Scene1_UI_Hand_Cropped.png" "$img/Scene1_UI_Thumb.png" "$img/UI_GetDressed_Button.png")
shots=()
# From the first shot with anything drawn (a busy machine may take seconds to get there),
# for 3 s.
deadline=$((SECONDS + 60))
drawn=
while ((SECONDS < deadline)); do
    shoot swing 2>/dev/null || { sleep 0.05; continue; } # not mapped yet
    if [[ -z $drawn ]]; then
        read -r r g b _ < <("$xtool" pixel "$last_shot" 100 100)
        ((r + g + b > 0)) || continue
        drawn=1
        deadline=$((SECONDS + 3))
    fi
    shots+=("$last_shot")
done
swing=()
previous=
for shot in "${shots[@]}"; do
    read -r share _ < <("$xtool" match "$shot" "$img/Scene1_UI_BGR.png")
    ((share >= 30)) || continue # not drawn yet
    read -r hand _ < <("$xtool" match "$shot" "${upright[@]}")
    echo "    $(basename "$shot"): ${hand}% of the upright hand"
    ((hand < 95)) || break
    if [[ -z $previous || $(same "$previous" "$shot") != 100 ]]; then
        swing+=("$shot")
    fi
    previous=$shot
done
step "${#swing[@]} different shots of the swing"
if ((${#swing[@]} >= 3)); then
    middle=${swing[${#swing[@]} / 2]}
    cp "$middle" "$out/opening-swing.png"
    step "wrote docs/screenshots/opening-swing.png (from $(basename "$middle"))"
else
    # On a busy machine the screenshots come too slowly for the 0.83 s swing.
    step "too few shots of the swing to pick a middle one: docs/screenshots/opening-swing.png kept as it was"
fi

wait_in_place
settled_shot opening 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png" "$img/Scene1_UI_Hand.png" \
    "$img/Scene1_UI_Thumb.png"

# Drag upward on the phone's screen, in small steps, to scroll to a later post.
step "dragging the feed up"
move_to 996 900
sleep 0.2
xdotool mousedown 1
sleep 0.1
for y in $(seq 880 -20 240); do
    move_to 996 "$y"
    sleep 0.03
done
sleep 0.2
xdotool mouseup 1
settled_shot opening-scrolled
[[ $(same "$out/opening.png" "$out/opening-scrolled.png") != 100 ]] ||
    fail "the drag did not scroll the feed"

click_get_dressed
settled_shot wardrobe 60 "$img/Scene2_UI_BGR.png" "${dressing_over[@]}"

click_button UI_Wardrobe_ShoesNext
click_button UI_Wardrobe_PantsNext
click_button UI_Wardrobe_ShirtPrev
step "taking the phone out"
click_at 1580 700
settled_shot wardrobe-phone
[[ $(same "$out/wardrobe.png" "$out/wardrobe-phone.png") -lt 90 ]] ||
    fail "the garments and the phone look unchanged"

# Put the phone away with a click on empty background, left of the wardrobe and the
# phone's screen, then finish dressing.
step "putting the phone away"
click_at 60 60
settle wardrobe-after
click_button UI_Ready_Button
settled_shot bad-ending 95 "$img/Bad_End.png"
stop_game

# --- second play: the good ending ----------------------------------------------------
start_game second
wait_in_place
settle opening-again 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png" "$img/Scene1_UI_Hand.png" \
    "$img/Scene1_UI_Thumb.png"
click_get_dressed
settle wardrobe-again 60 "$img/Scene2_UI_BGR.png" "${dressing_over[@]}"
click_button UI_Wardrobe_ShoesNext
click_button UI_Wardrobe_PantsNext
click_button UI_Wardrobe_ShirtNext
# On by keys: the frame down from the top row to Ready, with the keys' hint; Enter presses it.
xdotool windowfocus --sync "$window"
xdotool key --delay 150 Down Down Down
settled_shot wardrobe-keys
xdotool key Return
settled_shot good-ending 95 "$img/Good_End.png"
stop_game

step "done: $(du -ch "$out"/*.png | tail -n 1 | cut -f1) in docs/screenshots"
ls -l "$out"
