#!/usr/bin/env bash
# The game's sound as a player hears it: run under tests/with_sound.sh, whose PulseAudio
# null sink takes everything the game plays, while parec records the sink's monitor in real
# time. The game is played by mouse and keys twice (to the good ending, then to the bad one)
# and the recording is checked:
#   - every scene's music heard at -20 LUFS (BS.1770, ffmpeg's ebur128), within 2.5 LU of
#     each other (the files themselves are held to 1.5 LU by tests/sound/mix.sh);
#   - M silences the music at once, N the effects, each on its own;
#   - each effect's first audio within ONSET_MS of the release or key that caused it, as the
#     recording counts it (which adds the recorder's own delay: a bound from above);
#   - two quick clicks give two whole sounds;
#   - no gap of digital silence while the music or an effect plays.
# With BUSY=1 two busy loops keep both cores busy all the while.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, SOUNDTOOL, FITCHECK_ASSETS, E2E_SCRATCH,
# and PULSE_SERVER from tests/with_sound.sh.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
: "${SOUNDTOOL:?path to the soundtool helper}"
: "${PULSE_SERVER:?run under tests/with_sound.sh}"
command -v parec >/dev/null || fail "parec is not installed"
command -v ffmpeg >/dev/null || fail "ffmpeg is not installed"

rate=44100
onset_ms=${ONSET_MS:-40}
# The recording's delay and a frame of the game's at most come on top of the sound's own.
onset_bound_ms=$((onset_ms + 40))

if [[ ${BUSY:-0} == 1 ]]; then
    for _ in 1 2; do
        bash -c 'while :; do :; done' &
        helper_pids+=($!)
    done
    step "two busy loops: ${helper_pids[*]}"
fi

rec=
rec_pid=
record() { # record NAME: starts recording the sink's monitor into $E2E_SCRATCH/NAME.raw
    rec=$E2E_SCRATCH/$1.raw
    parec -d out.monitor --format=s16le --rate=$rate --channels=2 --latency-msec=5 >"$rec" &
    rec_pid=$!
    helper_pids+=("$rec_pid")
    until_ok 10 "the recording to start" test -s "$rec"
}
# The recording's length now, in frames: where an event just made stands in it.
now() { echo $(($(stat -c %s "$rec") / 4)); }
ms() { echo $(($1 * 1000 / rate)); }
frames_of() { echo $(($1 * rate / 1000)); } # milliseconds to frames

# loudness FROM TO: BS.1770 integrated loudness of the recording's frames [FROM, TO), LUFS.
loudness() {
    ffmpeg -nostats -hide_banner -f s16le -ar $rate -ac 2 -i "$rec" \
        -af "atrim=start_sample=$1:end_sample=$2,ebur128" -f null - 2>&1 |
        sed -n 's/^ *I: *\(-\{0,1\}[0-9.]*\) LUFS$/\1/p' | tail -n 1
}
heard=()
music_level() { # music_level NAME FROM TO
    local lufs
    lufs=$(loudness "$2" "$3")
    [[ -n $lufs ]] || fail "no loudness for $1"
    step "$1's music: $lufs LUFS over $(ms $(($3 - $2))) ms"
    awk -v l="$lufs" 'BEGIN { exit !(l >= -23 && l <= -17) }' ||
        fail "$1's music is heard at $lufs LUFS, not -20 +- 3"
    heard+=("$1:$lufs")
}
no_gaps() { # no_gaps WHAT FROM TO
    local gaps silent
    read -r gaps silent < <("$SOUNDTOOL" gaps "$rec" "$2" "$3")
    step "$1: $gaps gaps of digital silence ($(ms "$silent") ms) in $(ms $(($3 - $2))) ms"
    ((gaps == 0)) || fail "$1: $gaps gaps of digital silence ($silent frames)"
}
silent() { # silent WHAT FROM TO: nothing at all
    local peak
    peak=$("$SOUNDTOOL" peak "$rec" "$2" "$3")
    ((peak <= 2)) || fail "$1: not silent (peak $peak)"
}
onsets=()
onset() { # onset WHAT AT: the effect started by the event at frame AT; sets onset_at
    local limit=$((SECONDS + 5))
    onset_at=-1
    while ((SECONDS < limit)); do
        onset_at=$("$SOUNDTOOL" onset "$rec" "$2" 200)
        ((onset_at >= 0)) && break
        sleep 0.1
    done
    ((onset_at >= 0)) || fail "$1: no sound at all after it"
    local late=$(ms $((onset_at - $2)))
    step "$1: first audio $late ms after it"
    onsets+=("$1:$late")
    ((late <= onset_bound_ms)) || fail "$1: its sound came $late ms after it (at most $onset_bound_ms)"
}
settle() { sleep "${1:-0.8}"; }

press_at() { # press_at X Y: the scene point pressed; then release_now releases it
    local px py
    read -r px py < <("$XTOOL" scene-point "$window" "$1" "$2") || fail "cannot place ($1, $2)"
    xdotool mousemove "$px" "$py"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
}
release_now() {
    xdotool mouseup 1
    released_at=$(now)
}
key_now() {
    xdotool key "$1"
    keyed_at=$(now)
}
point() { "$XTOOL" opaque-point "$img/$1" "${@:2}"; }
others_than() { # the wardrobe's buttons but $1
    local b
    for b in "${selector_buttons[@]}" "$img/UI_Ready_Button.png"; do
        [[ $b == "$img/$1" ]] || printf '%s\n' "$b"
    done
}
read -r gx gy < <(point UI_GetDressed_Button.png)
declare -A at
for b in UI_Wardrobe_ShoesNext UI_Wardrobe_PantsNext UI_Wardrobe_PantsPrev UI_Wardrobe_ShirtNext UI_Ready_Button; do
    mapfile -t others < <(others_than "$b.png")
    at[$b]=$(point "$b.png" "${others[@]}") || fail "no point of $b of its own"
done

opening() { shows opening 60 "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png"; }
wardrobe() { shows dressing 60 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}"; }
open_game() { # the game started, its window at its place, the opening on screen
    start_game
    until_ok 60 "the game's window" find_window
    until_ok 30 "the window at its place" at_size 1920 1080
    until_ok 60 "the opening" opening
}

# --- the first game: every effect, the mutes, the good ending ----------------------------
record first
open_game
step "the opening on screen"
# The hand swings up and the phone unlocks with a chime; then the music alone.
settle 2.5
from=$(now)
sleep 8
to=$(now)
music_level opening "$from" "$to"
no_gaps "the opening's music" "$from" "$to"

focus_game
key_now m
settle 0.3
silent "the opening, music muted (M)" "$((keyed_at + $(frames_of 100)))" "$(now)"
step "M: the music silent within 100 ms"

press_at $gx $gy
release_now
onset "the get-dressed button" "$released_at"
until_ok 30 "the wardrobe" wardrobe
step "the wardrobe on screen"
settle

key_now Down
onset "the focus moved by Down" "$keyed_at"
settle

# A single click of a next button: its press and its swish; its whole sound's energy.
press_at ${at[UI_Wardrobe_ShoesNext]}
release_now
onset "the shoes' next button" "$released_at"
single=$released_at
settle
single_energy=$("$SOUNDTOOL" energy "$rec" "$single" "$((single + $(frames_of 700)))")
no_gaps "the next button's sound" "$onset_at" "$((onset_at + $(frames_of 250)))"

# Two quick clicks: two whole sounds, the second not cutting the first short.
read -r px py < <("$XTOOL" scene-point "$window" ${at[UI_Wardrobe_PantsNext]})
xdotool mousemove "$px" "$py"
sleep 0.2
double=$(now)
xdotool mousedown 1 mouseup 1 sleep 0.05 mousedown 1 mouseup 1
settle 1
double_energy=$("$SOUNDTOOL" energy "$rec" "$double" "$((double + $(frames_of 800)))")
ratio=$(awk -v d="$double_energy" -v s="$single_energy" 'BEGIN { printf "%.2f", d / s }')
step "two quick clicks: $ratio times the energy of one"
awk -v r="$ratio" 'BEGIN { exit !(r >= 1.7 && r <= 2.4) }' ||
    fail "two quick clicks gave $ratio times the sound of one, not two whole sounds"

press_at ${at[UI_Wardrobe_PantsPrev]}
release_now
onset "the pants' previous button" "$released_at"
settle

# N mutes the effects alone: a click is silent (the music is muted too).
focus_game
key_now n
settle 0.4
press_at ${at[UI_Wardrobe_ShirtNext]}
release_now
settle 0.8
silent "a click with the effects muted (N)" "$released_at" "$(now)"
step "N: a click makes no sound"
key_now n
settle 0.4

# M again: the wardrobe's music back, the effects still heard over it.
key_now m
settle 1
from=$(now)
sleep 8
to=$(now)
music_level wardrobe "$from" "$to"
no_gaps "the wardrobe's music" "$from" "$to"

# The outfit is (1, 1, 1): Ready gives the good ending, its hero sound and its music.
key_now m
settle 0.5
press_at ${at[UI_Ready_Button]}
release_now
onset "the ready button" "$released_at"
key_now m
until_ok 30 "the good ending" shows ending 95 "$img/Good_End.png"
settle 1
from=$(now)
sleep 8
to=$(now)
music_level "the good ending" "$from" "$to"
no_gaps "the good ending's music" "$from" "$to"
"$XTOOL" close "$window"
ends_with_status 0 "the close request"
kill "$rec_pid"
wait "$rec_pid" 2>/dev/null || true

# --- the second game: straight to the bad ending --------------------------------------
# The mutes were kept: both are off again.
record second
open_game
settle 2
press_at $gx $gy
release_now
until_ok 30 "the wardrobe" wardrobe
settle 0.5
press_at ${at[UI_Ready_Button]}
release_now
ready=$released_at
until_ok 30 "the bad ending" shows ending 95 "$img/Bad_End.png"
sleep 7
# The bad ending's piece plays once, six seconds; the hero sound over its first.
from=$((ready + $(frames_of 900)))
to=$((ready + $(frames_of 5000)))
music_level "the bad ending" "$from" "$to"
no_gaps "the bad ending's music" "$from" "$to"
silent "after the bad ending's piece" "$((ready + $(frames_of 6600)))" "$(now)"
"$XTOOL" close "$window"
ends_with_status 0 "the close request"

spread=$(printf '%s\n' "${heard[@]}" | awk -F: 'NR == 1 || $2 > hi { hi = $2 } NR == 1 || $2 < lo { lo = $2 } END { printf "%.1f", hi - lo }')
step "the music as heard: ${heard[*]}; spread $spread LU"
awk -v s="$spread" 'BEGIN { exit !(s <= 2.5) }' || fail "the scenes' music is $spread LU apart"
step "effects' first audio (ms): ${onsets[*]}"
echo "sound test passed${BUSY:+ (busy: ${BUSY})}"
