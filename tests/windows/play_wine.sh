#!/usr/bin/env bash
# Runs inside a plain Debian 13 root with Wine, an X server and the test tools (no SFML, no
# compiler): unpacks the Windows release zip into a folder whose path holds spaces and
# letters of more than one code page, makes a Wine prefix of its own, and under Wine on its
# own Xvfb:
#   - fitcheck.exe --version prints the version, an unknown argument gets status 2;
#   - the game opens its window where it should stand, with its icon; at rest, it draws a
#     covered part again once uncovered, and F11 switches fullscreen on and off; it is
#     played to the good ending by real clicks checked by pixel, and a window manager's
#     close request ends it with status 0; played to the good ending again by keys alone,
#     M kept in the settings under %APPDATA%, Ctrl+Q ending it with status 0;
#   - under openbox, played to the bad ending and closed with Alt+F4, status 0;
#   - a missing and a corrupt picture end it with a non-zero status, naming the file on
#     standard error, and no message box opens;
#   - started as a double-click starts it (no standard handles), a missing picture, the
#     launcher without the game's program, and an X display without OpenGL each show a
#     message box titled "Fit Check" with the game's icon that says why (BOX_TEXT reads
#     what it shows); closing it ends the program with status 1, and nothing crashes.
#
#   play_wine.sh ZIP LINUX_TARBALL XTOOL SCRATCH BOX_TEXT
# XTOOL is the build's X helper; it links SFML, so it runs on the Linux release's own loader
# and libraries (LINUX_TARBALL), as this root has no SFML.
set -euo pipefail

[[ $# == 5 ]] || { echo "usage: play_wine.sh ZIP LINUX_TARBALL XTOOL SCRATCH BOX_TEXT" >&2; exit 2; }
zip=$1 tarball=$2 xtool=$3 scratch=$4 box_text=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
say() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }
die() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ -f $zip ]] || die "no Windows release zip at $zip"
[[ -f $tarball ]] || die "no Linux release tarball at $tarball"
[[ -x $xtool ]] || die "no X helper at $xtool"
[[ -f $box_text ]] || die "no message box reader at $box_text"
command -v wine >/dev/null || die "wine is not installed in this root"
say "on $(. /etc/os-release && echo "$PRETTY_NAME"), $(wine --version 2>/dev/null)"

# --- the folder -------------------------------------------------------------------------
# Spaces, and letters that no one Windows code page holds together (é and ゲーム): the game
# must keep its folder's name in Unicode.
games="/tmp/Fit Check – jeux d’été ゲーム"
mkdir -p "$games" /tmp/linux "$scratch"
unzip -q "$zip" -d "$games"
folders=("$games"/fitcheck-*)
[[ ${#folders[@]} == 1 && -f ${folders[0]}/fitcheck.exe ]] ||
    die "the zip does not unpack into one folder with fitcheck.exe at its top"
top=${folders[0]}
version=${top##*/fitcheck-}

tar -xzf "$tarball" -C /tmp/linux
linux=(/tmp/linux/fitcheck-*)
printf '#!/bin/sh\nexec "%s" --library-path "%s" "%s" "$@"\n' "${linux[0]}"/bin/*/fitcheck \
    "${linux[0]}/lib" "$xtool" >/tmp/xtool
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$top/fitcheck.exe" >/tmp/fitcheck-wine
chmod 755 /tmp/xtool /tmp/fitcheck-wine

# --- X and Wine -------------------------------------------------------------------------
helpers=()
wine_home=$(mktemp -d /tmp/wine.XXXXXX)
stop_all() {
    local p
    wineserver -k 2>/dev/null || true
    for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${helpers[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$wine_home"
}
trap stop_all EXIT

# Each run has its own network namespace and /tmp, so display :1 is ours alone.
export DISPLAY=:1
Xvfb :1 -screen 0 2560x1440x24 -noreset -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
helpers+=($!)
deadline=$((SECONDS + 30))
until xdotool getmouselocation >/dev/null 2>&1; do
    ((SECONDS < deadline)) || die "Xvfb did not answer within 30 s ($(tr '\n' ' ' <"$scratch/xvfb.log"))"
    sleep 0.2
done
say "Xvfb 2560x1440 on $DISPLAY"

# No Mono or Gecko: the game needs neither, and Wine would offer to download them.
export WINEPREFIX=$wine_home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >"$scratch/wineboot.log" 2>&1 || die "wineboot failed ($(tail -n 3 "$scratch/wineboot.log" | tr '\n' ' '))"
wineserver -w
say "Wine prefix made in $WINEPREFIX"

# --- the command line -------------------------------------------------------------------
status=0
out=$(wine "$top/fitcheck.exe" --version 2>"$scratch/version.err") || status=$?
((status == 0)) || die "fitcheck.exe --version exited with status $status ($(cat "$scratch/version.err"))"
out=${out%$'\r'} # Windows ends a line with CR LF
[[ $out == "fitcheck $version" ]] || die "fitcheck.exe --version printed '$out', not 'fitcheck $version'"
say "--version: $out"
status=0
wine "$top/fitcheck.exe" --no-such-option >/dev/null 2>"$scratch/odd.err" || status=$?
((status == 2)) || die "an unknown argument gave status $status, not 2"
grep -q -- '--no-such-option' "$scratch/odd.err" || die "an unknown argument was not named on standard error ($(cat "$scratch/odd.err"))"
say "an unknown argument: status 2, '$(grep -m 1 -- '--no-such-option' "$scratch/odd.err")'"

# --- broken pictures --------------------------------------------------------------------
# broken KIND: a copy of the folder with the opening's background missing or corrupt, started
# with standard error to a file: the line goes there, and no message box holds the game up.
broken() {
    local copy="$games/broken $1" picture=assets/img/Scene1_UI_BGR.png code=0
    rm -rf "$copy"
    cp -r "$top" "$copy"
    if [[ $1 == missing ]]; then
        rm "$copy/$picture"
    else
        head -c 3000 /dev/urandom >"$copy/$picture"
    fi
    timeout 120 wine "$copy/fitcheck.exe" >"$scratch/broken-$1.out" 2>"$scratch/broken-$1.err" &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [[ -n $(xdotool search --name '^Fit Check$' 2>/dev/null) ]]; then
            kill "$pid"
            die "with a $1 picture and standard error to a file, a message box opened"
        fi
        sleep 0.2
    done
    wait "$pid" || code=$?
    ((code == 1)) || die "with a $1 picture the game exited with status $code, not 1"
    grep -q 'Scene1_UI_BGR\.png' "$scratch/broken-$1.err" ||
        die "with a $1 picture, standard error does not name the file: $(head -c 400 "$scratch/broken-$1.err")"
    local line
    line=$(tr -d '\r' <"$scratch/broken-$1.err" | grep '^fitcheck: ' | tail -n 1)
    [[ $line == "fitcheck: Failed to "*"unpack or install the game again)" ]] ||
        die "with a $1 picture, the game's own line is not on standard error ($(tail -n 2 "$scratch/broken-$1.err"))"
    say "a $1 picture: status $code, no box, named on standard error: $line"
    rm -rf "$copy"
}
broken missing
broken corrupt

# --- playing ----------------------------------------------------------------------------
# tests/e2e/common.sh: waits, screenshots, comparisons and clicks on the game's window.
export FITCHECK_BIN=/tmp/fitcheck-wine XTOOL=/tmp/xtool FITCHECK_ASSETS=$top/assets
export E2E_SCRATCH=$scratch/e2e E2E_START_DIR=/
# shellcheck source=tests/e2e/common.sh
source "$here/../e2e/common.sh"
trap 'on_exit; stop_all' EXIT

# Where the drawing area stands: Windows places the window's outer frame at (500, 200), so
# without a window manager the drawing area stands a few pixels right of and below it.
in_place() {
    local info
    info=$(xwininfo -id "$window" 2>/dev/null) || return 1
    win_x=$(awk '/Absolute upper-left X:/ { print $NF }' <<<"$info")
    win_y=$(awk '/Absolute upper-left Y:/ { print $NF }' <<<"$info")
    local w h
    w=$(awk '/^ +Width:/ { print $NF }' <<<"$info")
    h=$(awk '/^ +Height:/ { print $NF }' <<<"$info")
    seen="${w}x$h at ($win_x, $win_y)"
    [[ $w == 1920 && $h == 1080 ]] && ((win_x > 500 && win_x <= 520 && win_y > 200 && win_y <= 260))
}

# At rest in the opening: a window laid over the game's and taken away again must leave the
# game's picture as it was (Windows asks for a repaint, WM_PAINT); F11 makes the window
# cover the screen and F11 again gives back its place and size.
uncover_and_fullscreen() {
    local before=$E2E_SCRATCH/rest.png x=$win_x y=$win_y
    settled() {
        cp "$last_shot" "$before"
        shoot rest || return 1
        read -r share _ < <("$XTOOL" match "$last_shot" "$before")
        seen="${share}% alike"
        ((share == 100))
    }
    # The pointer away from both windows, so only the repaint request can make the game draw.
    xdotool mousemove 5 5
    shoot rest
    until_ok 30 "the opening to come to rest" settled
    xev -geometry 700x500+$((x + 400))+$((y + 300)) >/dev/null 2>&1 &
    local lid=$!
    sleep 1.5
    shoot covered
    read -r share _ < <("$XTOOL" match "$last_shot" "$before")
    ((share < 95)) || { kill "$lid"; fail "a window laid over the game's did not hide any of it (${share}% alike)"; }
    kill "$lid"
    wait "$lid" 2>/dev/null || true
    repainted() {
        shoot uncovered || return 1
        read -r share _ < <("$XTOOL" match "$last_shot" "$before")
        seen="${share}% as before"
        ((share >= 99))
    }
    until_ok 10 "the uncovered part drawn again" repainted
    step "covered, then uncovered: drawn again, ${share}% as before"

    xdotool mousemove $((x + 1400)) $((y + 700))
    xdotool key F11
    fullscreen() {
        eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
        seen="${WIDTH}x$HEIGHT at ($X, $Y)"
        [[ $WIDTH == 2560 && $HEIGHT == 1440 && $X == 0 && $Y == 0 ]]
    }
    until_ok 15 "the window to cover the screen after F11" fullscreen
    step "F11: fullscreen, $seen"
    xdotool key F11
    until_ok 15 "the window back at its place after F11 again" in_place
    [[ $win_x == "$x" && $win_y == "$y" ]] || fail "after fullscreen the window stands at ($win_x, $win_y), not ($x, $y)"
    until_ok 30 "the opening shown again after fullscreen" repainted
    step "F11 again: back at ($win_x, $win_y), 1920x1080, ${share}% as before"
}

play() { # play good|bad
    local ending=$1
    start_game
    until_ok 60 "the game's window" find_window
    if [[ -n ${E2E_WM:-} ]]; then
        until_ok 30 "the window to be 1920x1080" at_size 1920 1080
        until_ok 30 "the window manager to frame the window" framed
        step "framed by the window manager at ($win_x, $win_y): $seen"
    else
        until_ok 30 "the drawing area 1920x1080 just right of and below (500, 200)" in_place
        step "drawing area at ($win_x, $win_y)"
    fi
    # Wine sets the icon from the game's resources a moment after the window shows.
    has_icon() { xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon ('; }
    until_ok 10 "the window's icon" has_icon

    until_ok 120 "the opening scene's background" \
        shows opening 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png"
    step "opening on screen: ${share}% ($last_shot)"
    [[ -n ${E2E_WM:-} ]] || uncover_and_fullscreen
    read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")
    click_at "$bx" "$by"

    until_ok 90 "the dressing scene's background" \
        shows dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"
    step "dressing scene on screen: ${share}% ($last_shot)"
    if [[ $ending == good ]]; then
        # The trending look: every selector on its second garment.
        local item others
        for item in Shoes Pants Shirt; do
            others=()
            for b in "${selector_buttons[@]}" "$img/UI_Ready_Button.png"; do
                [[ $b == */UI_Wardrobe_${item}Next.png ]] || others+=("$b")
            done
            read -r nx ny < <("$XTOOL" opaque-point "$img/UI_Wardrobe_${item}Next.png" "${others[@]}")
            step "next ${item,,} at ($nx, $ny)"
            click_at "$nx" "$ny"
            sleep 0.5
        done
    fi
    read -r rx ry < <("$XTOOL" opaque-point "$img/UI_Ready_Button.png" "${selector_buttons[@]}")
    click_at "$rx" "$ry"

    local want=$img/Good_End.png other=$img/Bad_End.png
    [[ $ending == good ]] || { want=$img/Bad_End.png other=$img/Good_End.png; }
    until_ok 90 "the $ending ending" shows "$ending-ending" 95 "$want"
    step "$ending ending on screen: ${share}% ($last_shot)"
    read -r o _ < <("$XTOOL" match "$last_shot" "$other")
    ((o < 95)) || fail "the $ending ending matches the other ending's picture as well (${o}%)"

    close_game
    ends_with_status_0 "the close request" 20
    step "closed${E2E_WM:+ with Alt+F4 under $E2E_WM}: status 0"
}

say "playing to the good ending, no window manager"
play good

# By keys alone, the pointer never moved: Enter at the opening, the trending outfit with
# the arrows, Enter on Ready; M mutes, and that choice is kept under %APPDATA%; Ctrl+Q quits.
play_keys() {
    start_game
    until_ok 60 "the game's window" find_window
    until_ok 30 "the drawing area just right of and below (500, 200)" in_place
    until_ok 120 "the opening scene's background" \
        shows opening-keys 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png"
    focus_game
    xdotool key --delay 150 Return
    until_ok 90 "the dressing scene after Enter" \
        shows dressing-keys 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"
    xdotool key --delay 150 Right Down Right Down Right Down Return
    until_ok 90 "the good ending by keys" shows good-ending-keys 95 "$img/Good_End.png"
    step "the good ending by keys alone: ${share}%"
    xdotool key m
    muted_kept() {
        local file
        for file in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/"Fit Check"/settings.ini; do
            seen=$(tr -d '\r' <"$file" 2>/dev/null | tr '\n' ' ')
            grep -q '^muted = true' <(tr -d '\r' <"$file") && return 0
        done
        return 1
    }
    until_ok 15 "the settings under %APPDATA% to say muted = true" muted_kept
    step "M: kept under %APPDATA%: $seen"
    xdotool key ctrl+q
    ends_with_status_0 "Ctrl+Q" 20
    step "Ctrl+Q: status 0"
}
say "playing to the good ending by keys alone, no window manager"
play_keys

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
helpers+=($!)
deadline=$((SECONDS + 30))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    ((SECONDS < deadline)) || die "openbox did not take the display within 30 s"
    sleep 0.2
done
export E2E_WM=openbox
say "playing to the bad ending under openbox"
play bad

# --- start-up failures seen by a player ---------------------------------------------------
# "wine start /wait /unix" starts a program as Explorer does on a double-click: through the
# shell, with no standard handles of ours, and waits for it, ending with its status.
# in_box COPY WANT...: starts COPY's fitcheck.exe that way; a box titled "Fit Check" with the
# game's icon (both sizes) must open and show each of WANT; closed as a player closes it, the program
# must end with status 1 and no crash.
in_box() {
    local copy=$1 name=$2
    shift 2
    local code=0 box text
    wine start /wait /unix "$copy/fitcheck.exe" >"$scratch/box-$name.out" 2>"$scratch/box-$name.err" &
    local pid=$!
    boxed() {
        box=$(xdotool search --name '^Fit Check$' 2>/dev/null | head -n 1)
        [[ -n $box ]] || { kill -0 "$pid" 2>/dev/null || die "$name: the program ended without a box ($(tail -n 3 "$scratch/box-$name.err" | tr '\n' ' '))"; return 1; }
    }
    local deadline=$((SECONDS + 60))
    until boxed; do
        ((SECONDS < deadline)) || die "$name: no window titled \"Fit Check\" within 60 s"
        sleep 0.2
    done
    text=$(wine "$box_text" 10 2>/dev/null | tr -d '\r') || die "$name: the box's text could not be read"
    printf '%s\n' "$text" >"$scratch/box-$name.txt"
    local want
    for want in "$@"; do
        grep -qF -- "$want" <<<"$text" || die "$name: the box does not say '$want'; it says: $text"
    done
    # The two sizes the game gives its windows (Wine shows them, as Windows does, in the
    # title bar and the task bar).
    xprop -id "$box" _NET_WM_ICON >"$scratch/box-$name.icon" 2>&1 || true
    grep -q 'Icon (32 x 32)' "$scratch/box-$name.icon" && grep -q 'Icon (16 x 16)' "$scratch/box-$name.icon" ||
        die "$name: the box does not carry the game's icon (its _NET_WM_ICON is in $scratch/box-$name.icon)"
    "$XTOOL" close "$box"
    deadline=$((SECONDS + 30))
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < deadline)) || die "$name: the program did not end within 30 s of the box's closing"
        sleep 0.2
    done
    wait "$pid" || code=$?
    ((code == 1)) || die "$name: after the box, status $code, not 1"
    ! grep -qi 'page fault' "$scratch/box-$name.err" || die "$name: a page fault ($(grep -i -m 1 'page fault' "$scratch/box-$name.err"))"
    say "$name: a box \"Fit Check\" with the game's icon said: $(tail -n 1 <<<"$text"); closed, status 1"
}

copy="$games/broken box"
rm -rf "$copy"
cp -r "$top" "$copy"
rm "$copy/assets/img/Scene1_UI_BGR.png"
in_box "$copy" "a missing picture" "Scene1_UI_BGR.png" "fitcheck: Failed to open image from file"

# The launcher without the game's program: the same box from the launcher; with standard
# error to a file, the line there and no box.
rm -rf "$copy"
cp -r "$top" "$copy"
rm "$copy/bin/x86_64/fitcheck-game.exe"
in_box "$copy" "the launcher without the game" "cannot start the game's program" "fitcheck-game.exe"
status=0
timeout 60 wine "$copy/fitcheck.exe" >/dev/null 2>"$scratch/launcher.err" || status=$?
((status == 1)) || die "the launcher without the game, standard error to a file: status $status, not 1"
grep -q "^fitcheck: cannot start the game's program .*fitcheck-game.exe" "$scratch/launcher.err" ||
    die "the launcher without the game did not say so on standard error ($(head -c 300 "$scratch/launcher.err"))"
[[ -z $(xdotool search --name '^Fit Check$' 2>/dev/null) ]] || die "the launcher opened a box with standard error to a file"
say "the launcher without the game, standard error to a file: status 1, no box, $(head -n 1 "$scratch/launcher.err" | tr -d '\r')"
rm -rf "$copy"

# An X display without OpenGL (no GLX): Wine then has no OpenGL to give. Wine starts again on
# that display, with the same prefix; Wine's own error lines are on, to see any crash.
wineserver -k 2>/dev/null || true
wineserver -w
Xvfb :2 -screen 0 1920x1080x24 -noreset -nolisten tcp -extension GLX >"$scratch/xvfb-noglx.log" 2>&1 &
helpers+=($!)
export DISPLAY=:2
deadline=$((SECONDS + 30))
until xdotool getmouselocation >/dev/null 2>&1; do
    ((SECONDS < deadline)) || die "the Xvfb without GLX did not answer within 30 s"
    sleep 0.2
done
! xdpyinfo | grep -qw GLX || die "the display $DISPLAY offers GLX after all"
WINEDEBUG=err+all,fixme-all in_box "$top" "no OpenGL" "offers no working OpenGL" "update the graphics driver"
[[ $(grep -c . "$scratch/box-no OpenGL.txt") == 1 ]] ||
    die "no OpenGL: the box says more than the game's one line: $(cat "$scratch/box-no OpenGL.txt")"
say "the Windows release passed under Wine"
