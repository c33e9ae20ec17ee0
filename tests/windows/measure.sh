#!/usr/bin/env bash
# Measures the Windows release under Wine against the Linux release on the same machine,
# X server and Mesa (llvmpipe), inside the Debian 13 root with Wine (not part of make test;
# docs/windows.md keeps the figures of a run):
#   start-up   from the start of the launcher to its window, and to the first frame on
#              screen (the opening's background shown), the medians of ROUNDS starts;
#   frames     in the wardrobe with the phone taken out, the feed dragged up and down for
#              SECONDS: frames drawn a second (Mesa's own count) and the processor time
#              of everything in the test's process namespace (game, Wine's server and
#              services, X server) per frame.
#
#   measure.sh ZIP LINUX_TARBALL XTOOL SCRATCH [ROUNDS] [SECONDS]
# through tests/windows/windows_test.sh's root:
#   FITCHECK_ROOT_NAME=wine-trixie ... scripts/in-root bash tests/windows/measure.sh ...
set -euo pipefail

(($# >= 4)) || { echo "usage: measure.sh ZIP LINUX_TARBALL XTOOL SCRATCH [ROUNDS] [SECONDS]" >&2; exit 2; }
zip=$1 tarball=$2 xtool=$3 scratch=$4 rounds=${5:-5} drag_seconds=${6:-8}
say() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }
die() {
    echo "FAIL: $*" >&2
    exit 1
}
mkdir -p "$scratch" /tmp/games /tmp/linux
scratch=$(cd "$scratch" && pwd -P)
unzip -q "$zip" -d /tmp/games
windows=(/tmp/games/fitcheck-*)
tar -xzf "$tarball" -C /tmp/linux
linux=(/tmp/linux/fitcheck-*)
img=${linux[0]}/assets/img
printf '#!/bin/sh\nexec "%s" --library-path "%s" "%s" "$@"\n' "${linux[0]}"/bin/*/fitcheck \
    "${linux[0]}/lib" "$xtool" >/tmp/xtool
chmod 755 /tmp/xtool

pids=()
wine_home=$(mktemp -d /tmp/wine.XXXXXX)
cleanup() {
    local p
    wineserver -k 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$wine_home"
}
trap cleanup EXIT
export DISPLAY=:1
Xvfb :1 -screen 0 2560x1440x24 -noreset -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
until xdotool getmouselocation >/dev/null 2>&1; do sleep 0.1; done
export WINEPREFIX=$wine_home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >"$scratch/wineboot.log" 2>&1
# Keep Wine's server and services running between starts, as Windows keeps its own.
wineserver -w
wineserver -p
say "Xvfb and a Wine prefix ready"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
window=
find_window() { window=$(xdotool search --name '^SFML works!$' 2>/dev/null | head -n 1) || true; }
stop() { # stop PID: a close request, then wait for the game to go
    /tmp/xtool close "$window" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    window=
}

# start_up KIND COMMAND...: milliseconds from the start to the window, and to the opening
# on screen ("WINDOW FIRST_FRAME"). xtool watch, started first, finds the window as it appears
# and polls a few of the opening's pixels in a tight loop until they show.
start_up() {
    local t0 t1 pid watched=$scratch/watch.txt
    shift
    t0=$(now_ms)
    /tmp/xtool watch 'SFML works!' 60 "$img/Scene1_UI_BGR.png" 0 0 600 560 >"$watched" 2>&1 &
    local watcher=$!
    "$@" >/dev/null 2>&1 &
    pid=$!
    wait "$watcher" || die "the opening was not seen: $(cat "$watched")"
    t1=$(now_ms)
    local after_window
    after_window=$(awk '$1 == "stage" && $2 == 1 { printf "%d", $3 * 1000 }' "$watched")
    echo "$((t1 - t0 - after_window)) $((t1 - t0))"
    find_window
    stop "$pid"
}

# The median of the numbers on standard input, separated by blanks.
median() { tr -s ' ' '\n' | grep . | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Processor ticks of every process in this namespace but the measuring tools.
all_ticks() {
    local f stat sum=0
    for f in /proc/[0-9]*/stat; do
        stat=$(<"$f") 2>/dev/null || continue
        [[ $stat == *"(xdotool)"* || $stat == *"(bash)"* || $stat == *"(sleep)"* ]] && continue
        stat=${stat##*) }
        read -r -a fields <<<"$stat"
        sum=$((sum + fields[11] + fields[12]))
    done
    echo $sum
}

click() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + $1)) $((Y + $2)) mousedown 1
    sleep 0.2
    xdotool mouseup 1
}

# frames KIND COMMAND...: prints "FPS CPU_MS_PER_FRAME" for the wardrobe drag.
frames() {
    local kind=$1 pid hud=$scratch/hud-$1
    shift
    rm -rf "$hud"
    mkdir -p "$hud"
    GALLIUM_HUD=simple,fps GALLIUM_HUD_DUMP_DIR=$hud GALLIUM_HUD_PERIOD=0.5 "$@" >"$scratch/$kind.log" 2>&1 &
    pid=$!
    until find_window && [[ -n $window ]]; do sleep 0.05; done
    sleep 4
    read -r bx by < <(/tmp/xtool opaque-point "$img/UI_GetDressed_Button.png")
    click "$bx" "$by"
    sleep 3
    click 1580 700 # the phone, parked at the side
    sleep 2
    /tmp/xtool shot "$window" "$scratch/$kind-phone.png"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 996)) $((Y + 800)) mousedown 1
    local lines_before ticks0 t0 ticks1 t1 end y
    lines_before=$(wc -l <"$hud/fps" 2>/dev/null || echo 0)
    ticks0=$(all_ticks) t0=$(now_ms)
    end=$((SECONDS + drag_seconds))
    while ((SECONDS < end)); do
        for y in $(seq 800 -40 300) $(seq 300 40 800); do
            xdotool mousemove $((X + 996)) $((Y + y))
        done
    done
    ticks1=$(all_ticks) t1=$(now_ms)
    xdotool mouseup 1
    local fps
    fps=$(tail -n +"$((lines_before + 2))" "$hud/fps" | head -n $((drag_seconds * 2 - 2)) |
        awk '{ s += $NF; n++ } END { if (n) printf "%.1f", s / n; else print 0 }')
    local ms_cpu=$(((ticks1 - ticks0) * 1000 / $(getconf CLK_TCK)))
    local drawn
    drawn=$(awk -v f="$fps" -v ms=$((t1 - t0)) 'BEGIN { printf "%d", f * ms / 1000 }')
    echo "$fps $(awk -v c="$ms_cpu" -v n="$drawn" 'BEGIN { if (n) printf "%.1f", c / n; else print "-" }')"
    stop "$pid"
}

command_of() { # command_of KIND: sets cmd, how that release is started
    if [[ $1 == linux ]]; then cmd=("${linux[0]}/fitcheck"); else cmd=(wine "${windows[0]}/fitcheck.exe"); fi
}
# The starts of both take turns, so a change in the machine's load falls on both alike.
declare -A shown firsts
for ((i = 0; i < rounds; i++)); do
    for kind in linux windows; do
        command_of "$kind"
        start_up "$kind" "${cmd[@]}" >"$scratch/start.txt"
        read -r window_ms first_ms <"$scratch/start.txt"
        shown[$kind]+="$window_ms " firsts[$kind]+="$first_ms "
    done
done
for kind in linux windows; do
    say "$kind start-up to the first frame, ms: ${firsts[$kind]}; median $(median <<<"${firsts[$kind]}")"
    say "$kind start-up to the window, ms: ${shown[$kind]}; median $(median <<<"${shown[$kind]}")"
done
for kind in linux windows; do
    command_of "$kind"
    frames "$kind" "${cmd[@]}" >"$scratch/frames-$kind.txt"
    read -r fps cpu <"$scratch/frames-$kind.txt"
    say "$kind wardrobe, feed dragged: $fps frames a second, ${cpu} ms of processor time a frame"
done
