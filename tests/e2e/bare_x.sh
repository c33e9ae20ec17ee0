#!/usr/bin/env bash
# The game started as the only client of an X server that resets when its last client
# leaves (Xvfb without -noreset, as xinit or a kiosk runs the game alone): ten starts in a
# row, each must draw its first frame (the loading trace says so) and never abort. The
# test itself never connects to that server: its connection would be another client.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

starts=10
file=$E2E_SCRATCH/bare.display
Xvfb -displayfd 5 -screen 0 2560x1440x24 -nolisten tcp 5>"$file" >"$E2E_SCRATCH/xvfb-bare.log" 2>&1 &
helper_pids+=($!)
until_ok 20 "Xvfb to name its display" test -s "$file"
export DISPLAY=:$(head -n 1 "$file")
export FITCHECK_TRACE_LOADING=1
step "Xvfb without -noreset on $DISPLAY"
drawn() { grep -q 'ms first frame$' "$log"; }
for ((i = 1; i <= starts; ++i)); do
    start_game
    until_ok 60 "start $i's first frame" drawn
    kill -TERM "$game_pid"
    status=0
    wait "$game_pid" || status=$?
    game_pid=
    # Ended by the signal, not by an abort of its own.
    ((status == 143)) || fail "start $i ended with status $status after its first frame"
    grep -q 'XOpenDisplay\|Aborted' "$log" && fail "start $i: $(grep -m 1 'XOpenDisplay\|Aborted' "$log")"
    step "start $i: first frame at $(awk '/ms first frame$/ { print $2; exit }' "$log") ms"
    # The server resets once the game is gone, and takes the next client a moment later.
    sleep 1
done
echo "bare_x passed"
