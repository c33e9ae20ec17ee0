# Helpers shared by the end-to-end scripts that drive the real game under Xvfb: bounded
# waits, starting the game and finding its window, screenshots and comparisons, clicks.
# Source it after setting FITCHECK_BIN, XTOOL, FITCHECK_ASSETS and E2E_SCRATCH; it sets
# "set -euo pipefail" and an EXIT trap that kills a game still running (and the X servers
# and window managers a test started with start_xvfb and start_wm) and, on failure,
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

[[ -n ${DISPLAY:-} || -n ${E2E_OWN_X:-} ]] || fail "no X display (run the tests with 'make test', which starts Xvfb)"
command -v xdotool >/dev/null || fail "xdotool is not installed"
[[ -x $FITCHECK_BIN ]] || fail "no game executable at $FITCHECK_BIN"

rm -rf "$E2E_SCRATCH"
mkdir -p "$E2E_SCRATCH"
log=$E2E_SCRATCH/game.log
# The game keeps its settings in the test's own folder: a test that leaves fullscreen on
# must not open the next test's game fullscreen.
export XDG_CONFIG_HOME=${E2E_CONFIG_HOME:-$E2E_SCRATCH/config}

game_pid=
# X servers and window managers of the test's own, ended after the game, last first.
helper_pids=()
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
    local i
    for ((i = ${#helper_pids[@]} - 1; i >= 0; i--)); do
        kill -TERM "${helper_pids[i]}" 2>/dev/null || true
        wait "${helper_pids[i]}" 2>/dev/null || true
    done
    helper_pids=()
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
        [[ -z $game_pid ]] || alive || fail "the game exited while waiting for $what"
        sleep 0.2
    done
}

start_game() {
    step "starting $FITCHECK_BIN on display $DISPLAY"
    (cd "${E2E_START_DIR:-$E2E_SCRATCH}" && exec "$FITCHECK_BIN") >"$log" 2>&1 &
    game_pid=$!
}

# The window, by its title (the test runs alone on its display). GNOME's frame around it
# carries the same title: the game's window is the one without a namesake inside it.
window=
find_window() {
    local -a candidates=()
    local c child inside
    window=
    mapfile -t candidates < <(xdotool search --name '^SFML works!$' 2>/dev/null || true)
    for c in "${candidates[@]}"; do
        inside=
        for child in $(xwininfo -children -id "$c" 2>/dev/null | awk '/^ +0x[0-9a-f]+ / { print $1 }'); do
            [[ " ${candidates[*]} " != *" $((child)) "* ]] || inside=1
        done
        if [[ -z $inside ]]; then
            window=$c
            break
        fi
    done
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

# After a close request: the game must end within LIMIT seconds (default 15), with status 0.
# HOW names the request in the failure ("Alt+F4", say); the default is "the close request".
ends_with_status() { # ends_with_status STATUS [HOW [SECONDS]]
    local wanted=$1 how=${2:-the close request} limit=${3:-15} status=0
    local deadline=$((SECONDS + limit))
    while alive; do
        ((SECONDS < deadline)) || fail "the game did not exit within $limit s of $how"
        sleep 0.1
    done
    wait "$game_pid" || status=$?
    game_pid=
    ((status == wanted)) || fail "the game exited with status $status after $how, not $wanted"
}
ends_with_status_0() { ends_with_status 0 "$@"; }

# What the dressing scene draws over its background at the start: left out when matching
# that background. The selector buttons also stand apart as click targets.
selector_buttons=()
for item in Shoes Pants Shirt; do
    selector_buttons+=("$img/UI_Wardrobe_${item}Next.png" "$img/UI_Wardrobe_${item}Prev.png")
done
over_dressing=("$img/UI_Wardrobe_Glow.png" "$img/UI_Wardrobe_Lines.png"
    "$img/Scene2_UI_Shoes1.png" "$img/Scene2_UI_Pants1.png" "$img/Scene2_UI_Shirt1.png"
    "$img/UI_Ready_Button.png" "${selector_buttons[@]}")

# --- displays, desktops and the fitted scene ---------------------------------------------------
# For the tests that need a screen of another size or a window manager: they set E2E_OWN_X=1
# before sourcing this file and start their own servers.

# start_xvfb WxH [XVFB_ARG...]: an Xvfb server of the test's own with one screen of that size
# (and the arguments given, such as "-extension GLX"); sets DISPLAY.
start_xvfb() {
    local size=$1
    shift
    local file=$E2E_SCRATCH/xvfb-$size.display
    rm -f "$file"
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 5>"$file" >"$E2E_SCRATCH/xvfb-$size.log" 2>&1 &
    helper_pids+=($!)
    answers() { [[ -s $file ]] && DISPLAY=:$(head -n 1 "$file") xdotool getdisplaygeometry >/dev/null 2>&1; }
    until_ok 20 "Xvfb at $size" answers
    DISPLAY=:$(head -n 1 "$file")
    export DISPLAY
    step "Xvfb $size${*:+ $*} on $DISPLAY"
}

# The name of the running window manager, from its EWMH check window.
wm_name=
wm_running() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }') || return 1
    [[ -n $check ]] || return 1
    wm_name=$(xprop -id "$check" _NET_WM_NAME 2>/dev/null | sed -n 's/.* = "\(.*\)"$/\1/p') || return 1
    seen="manager '$wm_name'"
    [[ ${wm_name,,} == "${1,,}"* ]]
}

# start_wm openbox|xfwm4: the window manager on $DISPLAY, once it has taken the screen.
start_wm() {
    case $1 in
    openbox) openbox --sm-disable >"$E2E_SCRATCH/wm.log" 2>&1 & ;;
    # XFCE's manager reads its settings over D-Bus, from a session bus of its own here.
    xfwm4) dbus-run-session -- xfwm4 --sm-client-disable >"$E2E_SCRATCH/wm.log" 2>&1 & ;;
    *) fail "no such window manager: $1" ;;
    esac
    helper_pids+=($!)
    until_ok 30 "$1 to manage the screen" wm_running "$1"
    export E2E_WM=1
    step "window manager: $wm_name"
}

# The game's window where it stands: desktop position (xwininfo's absolute upper-left,
# which holds for a reparented window too) and size; under a manager, its frame extents.
abs_x=0 abs_y=0 win_w=0 win_h=0
placed() {
    local info
    info=$(xwininfo -id "$window" 2>/dev/null) || return 1
    abs_x=$(awk '/Absolute upper-left X:/ { print $NF }' <<<"$info")
    abs_y=$(awk '/Absolute upper-left Y:/ { print $NF }' <<<"$info")
    win_w=$(awk '/^ +Width:/ { print $NF }' <<<"$info")
    win_h=$(awk '/^ +Height:/ { print $NF }' <<<"$info")
    [[ -n $abs_x && -n $abs_y && -n $win_w && -n $win_h ]]
}
frame_l=0 frame_r=0 frame_t=0 frame_b=0
read_frame_extents() {
    local text
    text=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
    [[ $text =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+)$ ]] || return 1
    frame_l=${BASH_REMATCH[1]} frame_r=${BASH_REMATCH[2]} frame_t=${BASH_REMATCH[3]} frame_b=${BASH_REMATCH[4]}
}
# The work area (EWMH _NET_WORKAREA of the current desktop, else the whole screen).
work_x=0 work_y=0 work_w=0 work_h=0
read_work_area() {
    local text
    text=$(xprop -root _NET_WORKAREA 2>/dev/null || true)
    if [[ $text =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]]; then
        work_x=${BASH_REMATCH[1]} work_y=${BASH_REMATCH[2]} work_w=${BASH_REMATCH[3]} work_h=${BASH_REMATCH[4]}
    else
        read -r work_w work_h < <(xdotool getdisplaygeometry)
        work_x=0 work_y=0
    fi
}
# The window's _NET_WM_STATE atoms, one line.
wm_state() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | sed 's/^[^=]*= *//'; }

# click_scene X Y: a click where the scene point (X, Y) is drawn now, wherever the window
# stands and whatever its size.
click_scene() {
    local px py
    read -r px py < <("$XTOOL" scene-point "$window" "$1" "$2") || fail "cannot place the scene point ($1, $2)"
    xdotool mousemove "$px" "$py"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}

# fitted NAME MIN_PERCENT REF.png [EXCLUDE.png ...]: a screenshot shows REF scaled into the
# largest 16:9 rectangle in the middle of the window (at least MIN_PERCENT of the compared
# pixels), and only black around it. Sets share, pic_x pic_y pic_w pic_h (the rectangle).
pic_x=0 pic_y=0 pic_w=0 pic_h=0 bar_lit=0 bar_all=0
fitted() {
    local name=$1 min=$2 compared
    shift 2
    seen="no screenshot: the window is not viewable, or not wholly on the screen"
    shoot "$name" 2>/dev/null || return 1
    read -r share compared bar_lit bar_all pic_x pic_y pic_w pic_h < <("$XTOOL" letterbox "$last_shot" "$@") || return 1
    seen="${share}% of $(basename "$1") over $compared pixels in ${pic_w}x${pic_h}+${pic_x}+${pic_y}, $bar_lit of $bar_all bar pixels not black ($last_shot)"
    ((share >= min && bar_lit == 0))
}

# The game's processor time so far, in clock ticks (user and system, /proc/PID/stat); with
# a thread's id, that thread's alone.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$game_pid/${1:+task/$1/}stat")
    stat=${stat##*) }
    read -r -a f <<<"$stat"
    # After the command name: state is field 3, utime 14 and stime 15.
    echo $((f[11] + f[12]))
}
# cpu_percent SECONDS: the game's processor use over that long, in percent of one core
# (to a tenth); sets cpu_pct.
cpu_pct=0
cpu_percent() {
    local t0 t1 n0 n1 ticks_per_second
    ticks_per_second=$(getconf CLK_TCK)
    t0=$(cpu_ticks)
    n0=$(date +%s%N)
    sleep "$1"
    t1=$(cpu_ticks)
    n1=$(date +%s%N)
    cpu_pct=$(((t1 - t0) * 1000000000000 / ticks_per_second / (n1 - n0)))
    cpu_pct=$((cpu_pct / 10)).$((cpu_pct % 10))
}

# --- fullscreen ----------------------------------------------------------------------------------

# Gives the game the keyboard focus, as a click on it would.
focus_game() {
    if [[ -n ${E2E_WM:-} ]]; then
        timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    else
        xdotool windowfocus --sync "$window"
    fi
    focused() {
        seen="focus on $(xdotool getwindowfocus 2>/dev/null)"
        [[ $seen == "focus on $window" ]]
    }
    until_ok 10 "the focus on the game's window" focused
}

# fullscreen_on: the window covers the whole screen (screen_w by screen_h), and under a
# manager says so.
fullscreen_on() {
    find_window && placed || return 1
    local state
    state=$(wm_state)
    seen="${win_w}x$win_h at ($abs_x, $abs_y), state: $state"
    ((abs_x == 0 && abs_y == 0 && win_w == screen_w && win_h == screen_h)) || return 1
    [[ -z ${E2E_WM:-} || $state == *_NET_WM_STATE_FULLSCREEN* ]]
}
# windowed_again: back at the place and size it had before ("windowed": x y width height).
windowed_again() {
    find_window && placed || return 1
    local state
    state=$(wm_state)
    seen="${win_w}x$win_h at ($abs_x, $abs_y), state: $state"
    [[ "$abs_x $abs_y $win_w $win_h" == "${windowed[*]}" && $state != *_NET_WM_STATE_FULLSCREEN* ]]
}
