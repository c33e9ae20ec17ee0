#!/usr/bin/env bash
# The first frame on the page against the desktop game's, on this machine, taking turns:
# the desktop game under Xvfb from the start of its main (its loading trace), the page in
# headless Chromium from the page's start (tests/web/smoke.sh). Run it from the host after
# make build and make web:
#
#   tests/web/first_frame.sh [TURNS]     (default 5)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
turns=${1:-5}
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
zip=$repo/build/release/fitcheck-$version-web.zip
[[ -x $repo/build/bin/fitcheck && -f $zip ]] || {
    echo "first_frame: make build and make web first" >&2
    exit 1
}
out=$repo/build/first-frame
mkdir -p "$out"
desktop=() page=()
for turn in $(seq "$turns"); do
    ms=$("$repo/scripts/in-root" xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" sh -c \
        'FITCHECK_TRACE_LOADING=1 timeout 6 build/bin/fitcheck 2>&1 | sed -n "s/^loading: \([0-9]*\) ms first frame$/\1/p"' || true)
    desktop+=("${ms:-?}")
    ms=$("$repo/scripts/make-web" --run "$repo/tests/web/smoke.sh" "$zip" "build/first-frame/page-$turn" |
        sed -n 's/.*firstFrameFromPage\\":\([0-9]*\).*/\1/p')
    page+=("${ms:-?}")
    echo "turn $turn: desktop ${desktop[-1]} ms from main, page ${page[-1]} ms from the page's start"
done
median() { printf '%s\n' "$@" | grep -v '?' | sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "?") }'; }
d=$(median "${desktop[@]}") p=$(median "${page[@]}")
echo "medians: desktop $d ms, page $p ms: $(awk -v d="$d" -v p="$p" 'BEGIN { printf "%.2f", p / d }')x"
