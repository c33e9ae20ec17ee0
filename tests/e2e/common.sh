# Helpers shared by the end-to-end scripts that drive the real game under Xvfb: bounded
# waits, starting the game and finding its window, screenshots and comparisons, clicks.
# Source it after setting FITCHECK_BIN, XTOOL, FITCHECK_ASSETS and E2E_SCRATCH; it sets
# "set -euo pipefail" and an EXIT trap that kills a game still running and, on failure,
# prints the game's output. Optional: E2E_START_DIR, where the game is started (default
# the scratch directory), and E2E_WM=1 when a window manager runs on the display: it
# places and frames the window, so at_size takes the window where it stands, click_at
# asks for its place anew, and close_game closes it with the manager's Alt+F4.

set -euo pipefail

: "${FITCHECK_BIN:?path to the fitcheck executable}"
: "${XTOOL:?path to the xtool helper}"
: "${FITCHECK_ASSETS:?path to the assets directory}"
: "${E2E_SCRATCH:?scratch directory}"
img=$FITCHECK_ASSETS/img

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }

[[ -n ${DISPLAY:-} ]] || fail "no X display (run the tests with 'make test', which starts Xvfb)"
command -v xdotool >/dev/null || fail "xdotool is not installed"
[[ -x $FITCHECK_BIN ]] || fail "no game executable at $FITCHECK_BIN"

rm -rf "$E2E_SCRATCH"
mkdir -p "$E2E_SCRATCH"
log=$E2E_SCRATCH/game.log

game_pid=
# True while the game runs (an exited but not yet reaped child counts as gone).
alive() {
    local _pid _comm state
    [[ -n $game_pid ]] && read -r _pid _comm state _ 2>/dev/null <"/proc/$game_pid/stat" && [[ $state != Z ]]
}
cleanup() {
    if alive; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
}
on_exit() {
    local status=$?
    cleanup
    if ((status != 0)); then
        echo "game output ($log):" >&2
        sed 's/^/  | /' "$log" >&2 || true
        echo "screenshots kept in $E2E_SCRATCH" >&2
    fi
}
trap on_exit EXIT

# Bounded wait: until_ok SECONDS DESCRIPTION COMMAND... retries COMMAND every 0.2 s;
# COMMAND may leave a note on what it last saw in "seen".
seen=
until_ok() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    seen=
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out after ${limit} s waiting for $what${seen:+ (last seen: $seen)}"
        alive || fail "the game exited while waiting for $what"
        sleep 0.2
    done
}

start_game() {
    step "starting $FITCHECK_BIN on display $DISPLAY"
    (cd "${E2E_START_DIR:-$E2E_SCRATCH}" && exec "$FITCHECK_BIN") >"$log" 2>&1 &
    game_pid=$!
}

# The window, by its title (SFML sets no _NET_WM_PID; the test runs alone on its display).
window=
find_window() {
    window=$(xdotool search --name '^SFML works!$' 2>/dev/null | head -n 1) || true
    [[ -n $window ]]
}

# Window geometry: at_size W H holds once the window stands at (500, 200) with that size.
win_x= win_y=
at_size() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
    win_x=$X win_y=$Y
    seen="${X},${Y} ${WIDTH}x${HEIGHT}"
    [[ (-n ${E2E_WM:-} || ($X == 500 && $Y == 200)) && $WIDTH == "$1" && $HEIGHT == "$2" ]]
}

# Under a window manager: the window sits in a frame of the manager's (its parent is not
# the root window) and carries the frame's extents.
framed() {
    local extents tree
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
    tree=$(xwininfo -tree -id "$window" 2>/dev/null) || return 1
    seen="$extents; $(grep -m 1 'Parent window id' <<<"$tree" | sed 's/^ *//')"
    [[ $extents =~ =\ *[0-9]+,\ *[0-9]+,\ *[0-9]+,\ *[0-9]+$ && $extents =~ [1-9] ]] &&
        ! grep -q 'Parent window id: .*(the root window)' <<<"$tree"
}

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
    [[ -z ${E2E_WM:-} ]] || at_size 1920 1080 || fail "the window is no longer 1920x1080 ($seen)"
    xdotool mousemove "$((win_x + $1))" "$((win_y + $2))"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}

# Asks the game to end as a player would: the close request a window manager sends for
# its close button, or under a real manager its own Alt+F4 on the focused window.
close_game() {
    if [[ -z ${E2E_WM:-} ]]; then
        "$XTOOL" close "$window"
        return
    fi
    timeout 10 xdotool windowactivate --sync "$window" || fail "the window manager did not activate the window"
    focused() {
        seen="focus on $(xdotool getwindowfocus 2>/dev/null)"
        [[ $seen == "focus on $window" ]]
    }
    until_ok 10 "the focus on the game's window" focused
    # Typed through XTEST to whatever has the focus, so the manager sees real keys. Not
    # "key --window": xdotool then asks for the focus before each key, and once the manager
    # has closed the window on F4's press it sends the releases to the gone window and
    # dies with BadWindow.
    xdotool key alt+F4
}

# What the dressing scene draws over its background at the start: left out when matching
# that background. The selector buttons also stand apart as click targets.
selector_buttons=()
for item in Shoes Pants Shirt; do
    selector_buttons+=("$img/UI_Wardrobe_${item}Next.png" "$img/UI_Wardrobe_${item}Prev.png")
done
over_dressing=("$img/UI_Wardrobe_Glow.png" "$img/UI_Wardrobe_Lines.png"
    "$img/Scene2_UI_Shoes1.png" "$img/Scene2_UI_Pants1.png" "$img/Scene2_UI_Shirt1.png"
    "$img/UI_Ready_Button.png" "${selector_buttons[@]}")
