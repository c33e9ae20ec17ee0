#!/usr/bin/env bash
# Breaks each of the game's 46 files in turn (32 pictures, 4 pieces of music, 10 sound
# effects) and runs
# the real game against a copy of its tree, to see that it always ends in order.
#
# Every file is tried four ways: missing, empty (0 bytes), truncated (its first half),
# and of the wrong kind (a WAV where a PNG belongs, a PNG where a WAV belongs).
#
#  - A file loaded without playing: at start-up, or while the opening shows (every picture
#    is decoded then, the endings' too; the wardrobe's music is opened once its pictures
#    are ready). The game ends with a non-zero status (not a signal), and SFML's "Failed
#    to open image from file" (a picture), "Failed to open music from file" or "Failed to
#    open sound buffer from file" (an effect) on standard error, naming that file.
#  - An ending track: the game is played (xdotool clicks on points taken from the button
#    pictures) to the ending that opens it, the good one by stepping every selector to its
#    second garment, and ends the same way when the ready button is hit.
#  - A truncated tune is different: its header is whole, so SFML opens it and streams the
#    half that is there. The game plays on; the case checks that the scene using it is
#    shown and that a close request then ends the game with status 0.
#
# After every case: nothing in the copied tree is new or changed (the game's working
# directory is its own bin directory, checked through /proc while it runs), and its
# HOME, TMPDIR and launch directory are still empty. Every case is bounded in time; a
# game that has to be killed fails the case.
#
# One more case: the game started in a way that its own directory cannot be found
# (the executable deleted while it starts) must also end with a non-zero status.
#
# Cases run two at a time, each lane with its own Xvfb server, so a lane finds its game's
# window by title without seeing the other's.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
# Optional: BROKEN_ASSETS_JOBS (lanes, default 2), BROKEN_ASSETS_ONLY (a regex matched
# against "FILE KIND", e.g. 'Good_End.png empty', to replay some cases), BROKEN_ASSETS_EXCEPT
# (a regex of the same kind: cases left to another run, which plays them on a busy machine).
set -euo pipefail

: "${FITCHECK_BIN:?path to the fitcheck executable}"
: "${XTOOL:?path to the xtool helper}"
: "${FITCHECK_ASSETS:?path to the assets directory}"
: "${E2E_SCRATCH:?scratch directory}"
jobs=${BROKEN_ASSETS_JOBS:-2}
only=${BROKEN_ASSETS_ONLY:-}
except=${BROKEN_ASSETS_EXCEPT:-}

# Bounds, in seconds: generous, since under a loaded machine the game's start-up (window,
# GL context, 45 full-window pictures) alone can take several seconds.
startup_limit=90 # a start-up case, from launch to exit
window_limit=60  # the window to appear and show a scene
exit_limit=30    # exit after the failing click or the close request

die() {
    echo "broken_assets: $*" >&2
    exit 2
}
command -v xdotool >/dev/null || die "xdotool is not installed"
command -v Xvfb >/dev/null || die "Xvfb is not installed"
[[ -x $FITCHECK_BIN ]] || die "no game executable at $FITCHECK_BIN"
[[ -x $XTOOL ]] || die "no xtool at $XTOOL"

# --- the table ----------------------------------------------------------------

startup_files=(
    img/Scene1_UI_BGR.png music/opening_scene_bg_music.wav
    img/Scene1_UI_Hand.png img/Scene1_UI_Hand_Cropped.png img/Scene1_UI_Hand_Locked.png
    img/Scene1_UI_Hand_Cropped_Locked.png img/Scene1_UI_Thumb.png
    img/UI_Post1.png img/UI_Post2.png img/UI_Post3.png
    music/dressing_scene_bg_music.wav
    img/Scene2_UI_BGR.png img/UI_Wardrobe_Glow.png img/UI_Wardrobe_Lines.png
    img/Scene2_UI_Shoes1.png img/Scene2_UI_Shoes2.png img/Scene2_UI_Shoes3.png
    img/Scene2_UI_Pants1.png img/Scene2_UI_Pants2.png img/Scene2_UI_Pants3.png
    img/Scene2_UI_Shirt1.png img/Scene2_UI_Shirt2.png img/Scene2_UI_Shirt3.png img/Scene2_UI_Shirt4.png
    img/UI_Wardrobe_ShoesNext.png img/UI_Wardrobe_ShoesPrev.png
    img/UI_Wardrobe_PantsNext.png img/UI_Wardrobe_PantsPrev.png
    img/UI_Wardrobe_ShirtNext.png img/UI_Wardrobe_ShirtPrev.png
    img/UI_GetDressed_Button.png img/UI_Ready_Button.png img/Good_End.png img/Bad_End.png
)
# The sound effects, loaded with the game; a truncated one is refused too (its samples stop
# short of what its header says).
effect_files=(sfx/press.wav sfx/press_next.wav sfx/press_previous.wav sfx/ready.wav
    sfx/swish_next.wav sfx/swish_previous.wav sfx/focus.wav sfx/unlock.wav sfx/take_out.wav
    sfx/put_away.wav)
startup_files+=("${effect_files[@]}")
# The endings' music: file and the ending that opens it.
ending_files=(music/good_ending.wav:good music/bad_ending.wav:bad)
kinds=(missing empty truncated wrong)

((${#startup_files[@]} + ${#ending_files[@]} == 46)) || die "the table should name 46 files"
for f in "${startup_files[@]}" "${ending_files[@]%:*}"; do
    [[ -f $FITCHECK_ASSETS/$f ]] || die "$FITCHECK_ASSETS/$f is missing from the real tree"
done

# Cases as "FILE KIND WHEN", WHEN being start-up, good or bad. The ending cases are spread
# through the list so that the lanes share the slow ones.
cases=()
for f in "${ending_files[@]}"; do
    for k in "${kinds[@]}"; do
        cases+=("${f%:*} $k ${f#*:}")
    done
done
n_end=${#cases[@]}
for f in "${startup_files[@]}"; do
    for k in "${kinds[@]}"; do
        cases+=("$f $k start-up")
    done
done
ordered=()
n_start=$((${#cases[@]} - n_end))
for ((i = 0, e = 0; i < n_start; ++i)); do
    ordered+=("${cases[n_end + i]}")
    if ((e < n_end && i % (n_start / n_end) == 0)); then
        ordered+=("${cases[e]}")
        e=$((e + 1))
    fi
done
while ((e < n_end)); do ordered+=("${cases[e]}"); e=$((e + 1)); done
((${#ordered[@]} == 184)) || die "expected 184 cases, made ${#ordered[@]}"
if [[ -n $only ]]; then
    selected=()
    for c in "${ordered[@]}"; do
        read -r f k _ <<<"$c"
        [[ "$f $k" =~ $only ]] && selected+=("$c")
    done
    ordered=("${selected[@]}")
    ((${#ordered[@]})) || die "no case matches '$only'"
fi
if [[ -n $except ]]; then
    selected=()
    for c in "${ordered[@]}"; do
        read -r f k _ <<<"$c"
        [[ "$f $k" =~ $except ]] || selected+=("$c")
    done
    echo "--- $((${#ordered[@]} - ${#selected[@]})) cases left to another run ('$except')"
    ordered=("${selected[@]}")
fi

# --- the scratch trees --------------------------------------------------------

rm -rf "$E2E_SCRATCH"
mkdir -p "$E2E_SCRATCH"
scratch=$(cd "$E2E_SCRATCH" && pwd -P)

# Click points, from the button pictures as the player sees them (a solid pixel of the
# button that no other button covers).
img=$FITCHECK_ASSETS/img
dressing_buttons=()
for item in Shoes Pants Shirt; do
    dressing_buttons+=("$img/UI_Wardrobe_${item}Next.png" "$img/UI_Wardrobe_${item}Prev.png")
done
others_than() { # others_than PICTURE: the dressing buttons but that one
    local b
    for b in "$img/UI_Ready_Button.png" "${dressing_buttons[@]}"; do
        [[ $b == "$1" ]] || echo "$b"
    done
}
point_of() {
    local out
    mapfile -t others < <(others_than "$1")
    out=$("$XTOOL" opaque-point "$1" "${others[@]}") || die "no click point for $(basename "$1")"
    echo "$out"
}
get_dressed_at=$("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png") || die "no click point for the get-dressed button"
ready_at=$(point_of "$img/UI_Ready_Button.png")
next_at=()
for item in Shoes Pants Shirt; do
    next_at+=("$(point_of "$img/UI_Wardrobe_${item}Next.png")")
done

make_lane() { # make_lane DIR
    local d=$1
    mkdir -p "$d/tree/build/bin" "$d/home" "$d/tmp" "$d/launch" "$d/saved"
    cp -a "$FITCHECK_ASSETS" "$d/tree/assets"
    cp -a "$FITCHECK_BIN" "$d/tree/build/bin/fitcheck"
}

# Path, type, size, mode and modification time of everything under a directory.
manifest() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort); }

# --- one lane -----------------------------------------------------------------

# Starts an Xvfb server for a lane and prints its display (":N") once it takes clients.
# The lanes' servers are started one after the other, so that each picks a free number.
start_xvfb() { # start_xvfb DIR
    local d=$1 deadline=$((SECONDS + 30))
    Xvfb -displayfd 5 -screen 0 2560x1440x24 -nolisten tcp -noreset 5>"$d/display" >"$d/xvfb.log" 2>&1 &
    echo $! >"$d/xvfb.pid"
    until [[ -s $d/display ]] && DISPLAY=:$(head -n 1 "$d/display") xdotool getdisplaygeometry >/dev/null 2>&1; do
        ((SECONDS < deadline)) || die "Xvfb for $d did not start: $(cat "$d/xvfb.log")"
        sleep 0.1
    done
    echo ":$(head -n 1 "$d/display")"
}

lane_main() { # lane_main DIR DISPLAY CASE...
    local d=$1 display=$2
    shift 2
    local c
    for c in "$@"; do
        run_case "$d" "$display" "$c" >>"$d/results" 2>&1 || true
    done
}

# State of one case, shared by the helpers below.
game_pid= case_log= case_err= window= seen=
alive() {
    local _pid _comm state
    [[ -n $game_pid ]] && read -r _pid _comm state _ 2>/dev/null <"/proc/$game_pid/stat" && [[ $state != Z ]]
}
# until_ok SECONDS COMMAND...: true once COMMAND holds; false on timeout or when the game
# has gone.
until_ok() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) && alive || return 1
        sleep 0.2
    done
}
find_window() {
    window=$(DISPLAY=$DISPLAY xdotool search --name '^SFML works!$' 2>/dev/null | head -n 1) || true
    [[ -n $window ]]
}
at_place() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
    seen="${X},${Y} ${WIDTH}x${HEIGHT}"
    [[ $X == 500 && $Y == 200 ]]
}
shows() { # shows SHOT_NAME MIN_PERCENT REF.png [EXCLUDE.png ...]
    local name=$1 min=$2 share
    shift 2
    "$XTOOL" shot "$window" "$case_log.$name.png" 2>/dev/null || return 1
    read -r share _ < <("$XTOOL" match "$case_log.$name.png" "$@") || return 1
    seen="$share% of $(basename "$1")"
    ((share >= min))
}
click() { # click "X Y"
    local x y
    read -r x y <<<"$1"
    xdotool mousemove --window "$window" "$x" "$y" && sleep 0.2 &&
        xdotool mousedown 1 && sleep 0.2 && xdotool mouseup 1 && sleep 0.1
}
# Waits up to LIMIT seconds for the game to exit; sets "status" (kills it and leaves
# status empty when it does not).
status=
wait_exit() {
    local deadline=$((SECONDS + $1))
    while alive; do
        if ((SECONDS >= deadline)); then
            kill -KILL "$game_pid" 2>/dev/null || true
            wait "$game_pid" 2>/dev/null || true
            status=
            return 1
        fi
        sleep 0.1
    done
    status=0
    wait "$game_pid" || status=$?
    return 0
}

break_file() { # break_file PATH KIND
    local p=$1 size
    size=$(stat -c %s "$p")
    case $2 in
    missing) rm -f "$p" ;;
    empty) : >"$p" ;;
    truncated) head -c $((size / 2)) "$FITCHECK_ASSETS/${p#*/tree/assets/}" >"$p" ;;
    wrong)
        case $p in
        *.png) head -c "$size" "$FITCHECK_ASSETS/music/opening_scene_bg_music.wav" >"$p" ;;
        *.wav) cp "$FITCHECK_ASSETS/img/UI_Post1.png" "$p" ;;
        esac
        ;;
    esac
}

run_case() { # run_case LANE_DIR DISPLAY "FILE KIND WHEN"
    local d=$1 c=$3 file kind when
    read -r file kind when <<<"$c"
    export DISPLAY=$2
    local tree=$d/tree path=$d/tree/assets/$file bin=$d/tree/build/bin
    local label="$file $kind ($when)"
    case_log=$d/$(echo "$file-$kind" | tr '/' '_')
    case_err=$case_log.stderr
    local start=$SECONDS problems=()

    cp -a "$path" "$d/saved/file"
    break_file "$path" "$kind"
    local before
    before=$(manifest "$tree")

    # A truncated WAV still opens (SFML reads its header and streams what is there).
    local expect=fail
    [[ $kind == truncated && $file == music/*.wav ]] && expect=plays
    # Every picture is read as an image, and only its visible part made a texture.
    local message="Failed to open image from file"
    [[ $file == music/*.wav ]] && message="Failed to open music from file"
    [[ $file == sfx/*.wav ]] && message="Failed to open sound buffer from file"

    # Mesa keeps a shader cache under $HOME/.cache when the game makes its GL context;
    # that is the driver's, not the game's, so it is switched off here to keep the
    # check below strict: anything at all in HOME fails the case.
    (cd "$d/launch" && HOME=$d/home TMPDIR=$d/tmp XDG_RUNTIME_DIR= MESA_SHADER_CACHE_DISABLE=true \
        exec "$bin/fitcheck") \
        >"$case_log.stdout" 2>"$case_err" &
    game_pid=$!
    window=

    if [[ $when == start-up && $expect == fail ]]; then
        wait_exit "$startup_limit" || problems+=("still running after ${startup_limit} s (killed)")
    else
        # Play to the scene that uses the file.
        local cwd="" ok=1
        if ! until_ok "$window_limit" find_window; then
            problems+=("no window within ${window_limit} s")
            ok=0
        fi
        cwd=$(readlink "/proc/$game_pid/cwd" 2>/dev/null) || true
        if ((ok)) && [[ $cwd != "$bin" ]]; then
            problems+=("working directory is '$cwd', not its bin directory")
        fi
        seen=
        if [[ $expect == plays ]]; then
            # The scene using the half file is on screen.
            if ((ok)) && ! until_ok "$window_limit" shows opening 60 "$img/Scene1_UI_BGR.png" \
                "$img/UI_GetDressed_Button.png"; then
                problems+=("the opening scene was not shown (last seen: ${seen:-nothing})")
                ok=0
            fi
        else
            # Clicks may start once the window stands at its place: the game takes the
            # queued pointer events in order once its frame loop runs.
            if ((ok)) && ! until_ok "$window_limit" at_place; then
                problems+=("the window did not move to (500, 200) (last seen: ${seen:-nothing})")
                ok=0
            fi
        fi
        if ((ok)) && [[ $when != start-up ]]; then
            # The click switches scenes while the game handles it, so the clicks after
            # it reach the dressing scene: no need to wait for its first frame.
            click "$get_dressed_at" || true
            if ((ok)) && [[ $when == good ]]; then
                local p
                for p in "${next_at[@]}"; do click "$p" || true; done
            fi
            ((ok)) && { click "$ready_at" || true; }
            if ((ok)) && [[ $expect == plays ]]; then
                local ending_pic=$img/Bad_End.png
                [[ $when == good ]] && ending_pic=$img/Good_End.png
                if ! until_ok "$window_limit" shows ending 95 "$ending_pic"; then
                    problems+=("the $when ending was not shown (last seen: ${seen:-nothing})")
                    ok=0
                fi
            fi
        fi
        if [[ $expect == plays ]]; then
            # Still running with the half file: a close request ends it with status 0.
            if ((ok)) && alive; then
                "$XTOOL" close "$window" || problems+=("the close request could not be sent")
            fi
        fi
        wait_exit "$exit_limit" || problems+=("still running ${exit_limit} s after the last step (killed)")
    fi

    # The outcome.
    if [[ -n $status ]]; then
        if [[ $expect == fail ]]; then
            if ((status == 0)); then
                problems+=("exit status 0, expected a failure")
            elif ((status >= 128)); then
                problems+=("ended by signal $((status - 128))")
            fi
            grep -qF "$message" "$case_err" || problems+=("no '$message' on standard error")
            grep -qF "../../assets/$file" "$case_err" || problems+=("standard error does not name $file")
        else
            ((status == 0)) || problems+=("exit status $status after the close request, expected 0")
        fi
    fi
    game_pid=

    # Nothing written: the tree as it was, HOME, TMPDIR and the launch directory empty.
    local after
    after=$(manifest "$tree")
    if [[ $after != "$before" ]]; then
        problems+=("the tree changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | head -n 3 | tr '\n' ';')")
    fi
    local dir
    for dir in home tmp launch; do
        [[ -z $(ls -A "$d/$dir") ]] || problems+=("files written in $dir: $(ls -A "$d/$dir" | head -n 3 | tr '\n' ' ')")
    done

    rm -f "$path"
    cp -a "$d/saved/file" "$path"
    cmp -s "$path" "$FITCHECK_ASSETS/$file" || problems+=("could not restore $file")

    local took=$((SECONDS - start))
    if ((${#problems[@]})); then
        printf 'FAIL %s: ' "$label"
        printf '%s; ' "${problems[@]}"
        printf '(%d s)\n' "$took"
        grep -v '^$' "$case_err" | head -n 12 | sed 's/^/    | /'
    elif [[ $expect == fail ]]; then
        printf 'ok   %s: status %d, "%s" (%d s)\n' "$label" "$status" "$message" "$took"
    else
        printf 'ok   %s: the library streams the half file; the game plays on and closes with 0 (%d s)\n' \
            "$label" "$took"
    fi
}

# --- the run ------------------------------------------------------------------

echo "--- ${#ordered[@]} cases in $jobs lanes, trees under $scratch"
lane_pids=() xvfb_pids=()
cleanup() {
    local p
    for p in "${lane_pids[@]}" "${xvfb_pids[@]}"; do kill -- "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
for ((j = 0; j < jobs; ++j)); do
    make_lane "$scratch/lane$j"
    : >"$scratch/lane$j/results"
done
displays=()
for ((j = 0; j < jobs; ++j)); do
    display=$(start_xvfb "$scratch/lane$j") || exit 2
    displays+=("$display")
    xvfb_pids+=("$(cat "$scratch/lane$j/xvfb.pid")")
done
[[ $(printf '%s\n' "${displays[@]}" | sort -u | wc -l) == "$jobs" ]] || die "two lanes got the same display: ${displays[*]}"
for ((j = 0; j < jobs; ++j)); do
    mine=()
    for ((i = j; i < ${#ordered[@]}; i += jobs)); do mine+=("${ordered[i]}"); done
    lane_main "$scratch/lane$j" "${displays[j]}" "${mine[@]}" &
    lane_pids+=($!)
done
for p in "${lane_pids[@]}"; do wait "$p" || true; done
lane_pids=()

# The executable's own directory cannot be found: it is deleted while the game starts,
# so /proc/self/exe names a file that is gone.
cwd_case() {
    local d=$scratch/gone
    mkdir -p "$d/build/bin" "$d/home"
    cp -a "$FITCHECK_BIN" "$d/build/bin/fitcheck"
    local status=0
    (
        exec 7<"$d/build/bin/fitcheck"
        rm -rf "$d/build"
        cd "$d/home"
        HOME=$d/home MESA_SHADER_CACHE_DISABLE=true exec timeout -s KILL 30 /dev/fd/7
    ) >"$d/stdout" 2>"$d/stderr" || status=$?
    if ((status == 0 || status >= 124)); then
        echo "FAIL unfindable own directory: status $status, expected an orderly failure"
        sed 's/^/    | /' "$d/stderr"
    elif [[ ! -s $d/stderr ]]; then
        echo "FAIL unfindable own directory: status $status but nothing on standard error"
    else
        echo "ok   unfindable own directory: status $status, \"$(head -n 1 "$d/stderr")\""
    fi
}
if [[ -z $only ]]; then
    cwd_case >"$scratch/cwd_result"
fi

cat "$scratch"/lane*/results $([[ -z $only ]] && echo "$scratch/cwd_result")
total=$(cat "$scratch"/lane*/results | grep -c '^\(ok\|FAIL\)' || true)
failed=$(cat "$scratch"/lane*/results $([[ -z $only ]] && echo "$scratch/cwd_result") | grep -c '^FAIL' || true)
expected=${#ordered[@]}
echo "--- $total of $expected cases ran, $failed failed, ${SECONDS} s"
((total == expected)) || { echo "FAIL: not every case ran"; exit 1; }
((failed == 0)) || exit 1
echo "broken assets: every case ended in order"
