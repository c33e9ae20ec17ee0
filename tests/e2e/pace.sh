#!/usr/bin/env bash
# The game keeps the same pace on any renderer: the opening swing of the hand, 50 updates
# at 60 a second, takes 50/60 s from the first frame on screen to the phone unlocked, on
# a slow renderer (Mesa's llvmpipe on one thread, a 1920x1080 window) as on a fast one (a
# 960x540 window on a screen of that size).
#
# xtool watch finds the window as it appears and polls a few of its pixels in a tight
# loop: the first frame is when the opening's background first shows, the unlock when the
# phone's screen first shows the top of the first post instead of the locked screen.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

expected=$(awk 'BEGIN { printf "%.3f", 50 / 60 }')
# Generous bounds: a loaded machine may make the unlock show a frame or two late. (The game
# stepping once a frame, with no clock, took 1.28 s here on the slow renderer.)
lowest=0.65 highest=1.15

# screen, window size, llvmpipe threads (empty: as many as it likes), what it stands for
cases=(
    "2560x1440 1920x1080 1 slow renderer: one llvmpipe thread, a 1920x1080 window"
    "960x540 960x540 - fast renderer: a 960x540 window"
)
results=()
for c in "${cases[@]}"; do
    read -r screen size threads what <<<"$c"
    step "--- $what"
    start_xvfb "$screen"
    # The watch starts first, so it sees the window from the moment it is mapped.
    "$XTOOL" watch 'SFML works!' 60 \
        "$img/Scene1_UI_BGR.png" 0 0 600 560 \
        "$img/UI_Post1.png" 742 77 508 400 >"$E2E_SCRATCH/watch-$screen.txt" 2>&1 &
    watcher=$!
    if [[ $threads == - ]]; then
        unset LP_NUM_THREADS
    else
        export LP_NUM_THREADS=$threads
    fi
    start_game
    watch_status=0
    wait "$watcher" || watch_status=$?
    unset LP_NUM_THREADS
    sed 's/^/    /' "$E2E_SCRATCH/watch-$screen.txt"
    ((watch_status == 0)) || fail "the swing was not seen through ($what)"
    first=$(awk '$1 == "stage" && $2 == 1 { print $3 }' "$E2E_SCRATCH/watch-$screen.txt")
    unlocked=$(awk '$1 == "stage" && $2 == 2 { print $3 }' "$E2E_SCRATCH/watch-$screen.txt")
    swing=$(awk -v a="$first" -v b="$unlocked" 'BEGIN { printf "%.3f", b - a }')

    # The conditions were those meant: the window's size on that screen.
    until_ok 10 "the game's window" find_window
    placed || fail "cannot read the window's place"
    [[ "${win_w}x$win_h" == "$size" ]] || fail "the window is ${win_w}x$win_h, not $size ($what)"
    step "swing ${swing} s (expected $expected s): first frame at ${first} s, unlocked at ${unlocked} s after the window appeared"
    results+=("$what: ${swing} s")
    awk -v s="$swing" -v lo="$lowest" -v hi="$highest" 'BEGIN { exit !(s >= lo && s <= hi) }' ||
        fail "the swing took ${swing} s on the $what, outside ${lowest}-${highest} s"

    "$XTOOL" close "$window"
    ends_with_status_0
done
printf '%s\n' "${results[@]}"
echo "pace passed"
