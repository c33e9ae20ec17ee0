#!/usr/bin/env bash
# Measures the Windows release under Wine against the Linux release on the same machine,
# X server and Mesa (llvmpipe), inside the Debian 13 root with Wine (not part of make test;
# docs/windows.md keeps the figures of a run):
#   start-up   from the start of the launcher to the first frame on screen (the opening's
#              background shown), the median of ROUNDS starts;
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
shows() { # shows REF MIN: the window shows at least MIN percent of REF's opaque pixels
    local share
    /tmp/xtool shot "$window" /tmp/shot.png 2>/dev/null || return 1
    read -r share _ < <(/tmp/xtool match /tmp/shot.png "$@" 2>/dev/null) || return 1
    ((share >= 60))
}
stop() { # stop PID: a close request, then wait for the game to go
    /tmp/xtool close "$window" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    window=
}

# start_up KIND COMMAND...: milliseconds from the start to the opening on screen.
start_up() {
    local t0 pid deadline=$((SECONDS + 60))
    shift
    t0=$(now_ms)
    "$@" >/dev/null 2>&1 &
    pid=$!
    until find_window && [[ -n $window ]]; do
        ((SECONDS < deadline)) || die "no window within 60 s: $*"
        sleep 0.02
    done
    until shows "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png"; do
        ((SECONDS < deadline)) || die "no opening within 60 s: $*"
    done
    echo $(($(now_ms) - t0))
    stop "$pid"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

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

for kind in linux windows; do
    if [[ $kind == linux ]]; then cmd=("${linux[0]}/fitcheck"); else cmd=(wine "${windows[0]}/fitcheck.exe"); fi
    times=()
    for ((i = 0; i < rounds; i++)); do
        times+=("$(start_up "$kind" "${cmd[@]}")")
    done
    say "$kind start-up to the first frame, ms: ${times[*]}; median $(printf '%s\n' "${times[@]}" | median)"
    frames "$kind" "${cmd[@]}" >"$scratch/frames-$kind.txt"
    read -r fps cpu <"$scratch/frames-$kind.txt"
    say "$kind wardrobe, feed dragged: $fps frames a second, ${cpu} ms of processor time a frame"
done
