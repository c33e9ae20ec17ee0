#!/usr/bin/env bash
# The loading on a busy machine, as a player's may be: two loops keep both cores busy
# while
#  1. every picture decoded after the first frame is broken in turn, four ways (the
#     broken-asset cases): the game must find it and end in order every time;
#  2. the game is played to both endings by keys alone (the keys test);
#  3. the opening waits for the feed's pictures with every decoding slowed to a second: the
#     drawing thread must rest meanwhile, under 5% of one core over 4 s, and the phone
#     still unlocks once they are in. The window holds the textures of about four pictures
#     (up to 90 ms of work on a busy machine); a loop drawing at its pace uses over 25%.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/common.sh"

for _ in 1 2; do
    bash -c 'while :; do :; done' &
    helper_pids+=($!)
done
step "two busy loops: ${helper_pids[*]}"

# The cases of the pictures decoded after the first frame (e2e_broken_assets leaves them here).
later=$BROKEN_LATER_PICTURES

step "1. the broken-asset cases of the pictures decoded after the first frame"
BROKEN_ASSETS_ONLY=$later E2E_SCRATCH=$E2E_SCRATCH/broken \
    bash "$here/broken_assets.sh" >"$E2E_SCRATCH/broken.log" 2>&1 ||
    fail "broken-asset cases on a busy machine: $(tail -n 30 "$E2E_SCRATCH/broken.log")"
grep -E '^--- |cases' "$E2E_SCRATCH/broken.log" | tail -n 3

step "2. both endings by keys alone"
E2E_SCRATCH=$E2E_SCRATCH/keys bash "$here/keys.sh" >"$E2E_SCRATCH/keys.log" 2>&1 ||
    fail "the keys playthrough on a busy machine: $(tail -n 30 "$E2E_SCRATCH/keys.log")"

grep -E '^--- ' "$E2E_SCRATCH/keys.log" | tail -n 2

step "3. the drawing thread at rest while the opening waits for its pictures"
start_xvfb 2560x1440
export FITCHECK_TRACE_LOADING=1 FITCHECK_TEST_DECODE_DELAY_MS=1000
start_game
until_ok 60 "the first frame" grep -q 'ms first frame$' "$log"
find_window || fail "no window"
sleep 1.5 # the swing is over; five pictures of a second each are not
# The drawing thread is the process's first.
t0=$(cpu_ticks "$game_pid") n0=$(date +%s%N)
sleep 4
t1=$(cpu_ticks "$game_pid") n1=$(date +%s%N)
pct=$(((t1 - t0) * 1000000000000 / $(getconf CLK_TCK) / (n1 - n0)))
pct=$((pct / 10)).$((pct % 10))
grep -q 'all loaded' "$log" && fail "the loading was over before the measure ended: not a test of a wait"
step "the drawing thread: ${pct}% of one core over 4 s while the pictures load"
awk -v p="$pct" 'BEGIN { exit !(p <= 5) }' || fail "the drawing thread used ${pct}% of one core while the opening waited"
unlocked() {
    local feed
    shoot opening || return 1
    read -r feed _ < <("$XTOOL" match-at "$last_shot" "$img/UI_Post1.png" 742 77 508 400) || return 1
    seen="first post ${feed}% in $last_shot"
    ((feed >= 90))
}
until_ok 60 "the phone unlocked, its feed shown" unlocked
close_game
ends_with_status_0
echo "busy passed"
