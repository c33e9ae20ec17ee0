#!/usr/bin/env bash
# Pictures whose PNG signature, header and end are whole but whose body is noise, in a copy
# of the tree, for the game built with ThreadSanitizer: the worker finds them while the
# drawing thread builds the opening. Each case must end with status 1 within 20 s, the
# library naming a broken file on standard error, and no report from the sanitizer (which
# ends the game with status 23).
#
# Environment: FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_xvfb 2560x1440
cases=(
    "Scene1_UI_Hand_Locked.png Scene1_UI_Hand.png"
    "Scene1_UI_BGR.png Scene1_UI_Thumb.png"
    "Scene1_UI_Hand.png"
    "UI_Wardrobe_Glow.png"
)
for c in "${cases[@]}"; do
    read -r -a files <<<"$c"
    tree=$E2E_SCRATCH/tree
    rm -rf "$tree"
    mkdir -p "$tree/build/bin"
    cp -a "$FITCHECK_ASSETS" "$tree/assets"
    cp "$FITCHECK_BIN" "$tree/build/bin/fitcheck"
    for f in "${files[@]}"; do
        size=$(stat -c %s "$FITCHECK_ASSETS/img/$f")
        # Keep the first 100 and the last 100 bytes; noise between.
        head -c $((size - 200)) /dev/urandom | dd of="$tree/assets/img/$f" bs=1 seek=100 conv=notrunc status=none
    done
    FITCHECK_BIN=$tree/build/bin/fitcheck start_game
    # A sanitizer report ends the game with status 23; the game's output is shown on failure.
    ends_with_status 1 "its start with $c broken" 20
    grep -q 'ThreadSanitizer' "$log" && fail "$c: ThreadSanitizer reported: $(grep -m 3 -A 12 'WARNING: ThreadSanitizer' "$log")"
    named=
    for f in "${files[@]}"; do grep -qF "../../assets/img/$f" "$log" && named=$f; done
    [[ -n $named ]] || fail "$c: standard error names none of the broken files"
    grep -qF 'fitcheck: Failed to open image from file' "$log" || fail "$c: no line of the game's own"
    step "$c: status 1, $named named, no report"
done
echo "corrupt_pictures passed"
