#!/usr/bin/env bash
# scripts/host-apt against a real apt holding its lock: apt-get update on a package list of
# its own (nothing to fetch), while another process holds that list's lock for a few
# seconds. It must wait, say so once, and succeed once the lock is let go; and give up with
# apt's line when the lock is held past its wait.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill "${holder:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/parts" "$work/cache/archives/partial"
opts=(-o Dir::State::Lists="$work/lists" -o Dir::Etc::SourceList=/dev/null
      -o Dir::Etc::SourceParts="$work/parts" -o Dir::Cache="$work/cache" -o Debug::NoLocking=0)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Holds the list's lock the way apt does (a POSIX record lock) for $1 seconds.
hold() {
    perl -e 'use Fcntl; open(my $f, ">", $ARGV[0]) or die; my $l = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 0, 0);
             fcntl($f, F_SETLKW, $l) or die "lock: $!"; print "held\n"; $| = 1; sleep $ARGV[1];' \
        "$work/lists/lock" "$1" >"$work/held" &
    holder=$!
    for ((i = 0; i < 50; i++)); do [[ -s $work/held ]] && return 0; sleep 0.1; done
    echo "FAIL: the lock could not be taken"; exit 1
}

# Unheld: at once, and quiet.
scripts=$here/scripts
"$scripts/host-apt" "$work/log" update -qq "${opts[@]}" 2>"$work/err" || fail "update without a lock held: status $?"
[[ ! -s $work/err ]] || fail "update without a lock held said: $(cat "$work/err")"

# Held for 8 s: waits, says so once, then succeeds.
hold 8
start=$SECONDS
status=0
FITCHECK_APT_WAIT=60 "$scripts/host-apt" "$work/log" update -qq "${opts[@]}" 2>"$work/err" || status=$?
took=$((SECONDS - start))
((status == 0)) || fail "update with the lock held for 8 s: status $status"
((took >= 6)) || fail "update with the lock held for 8 s returned after $took s: it did not wait"
((took <= 30)) || fail "update with the lock held for 8 s took $took s"
[[ $(grep -c '' "$work/err") == 1 ]] || fail "expected one line while waiting, got: $(cat "$work/err")"
grep -q "^host-apt: another program is using the package system (Could not get lock $work/lists/lock" "$work/err" ||
    fail "the line does not say what it waits for: $(cat "$work/err")"
wait "$holder" || true

# Held past the wait: gives up, non-zero, naming the lock.
hold 30
start=$SECONDS
status=0
FITCHECK_APT_WAIT=4 "$scripts/host-apt" "$work/log" update -qq "${opts[@]}" 2>"$work/err" || status=$?
took=$((SECONDS - start))
((status != 0)) || fail "update with the lock held past the wait succeeded"
((took <= 20)) || fail "update with the lock held past a 4 s wait took $took s"
tail -n 1 "$work/err" | grep -q "^host-apt: gave up after 4 s: Could not get lock $work/lists/lock" ||
    fail "giving up does not name the lock: $(cat "$work/err")"

# Another failure ends it at once.
status=0
"$scripts/host-apt" "$work/log" no-such-command 2>"$work/err" || status=$?
((status != 0)) || fail "an unknown apt-get command succeeded"

((failures == 0)) || { echo "$failures failure(s)"; exit 1; }
echo "host-apt test passed"
