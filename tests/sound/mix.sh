#!/usr/bin/env bash
# The mix, measured on the files with a BS.1770 meter (ffmpeg's ebur128 filter), as the game
# plays them: each tune at its scene's volume (the wardrobe's at 10 of 100, the others at
# 100), through the game's master gain at the normal volume (src/game.hpp, mix_gain) and the
# sound library's gain of a centred sound (0.5).
#   - every tune heard at -20 +- 2 LUFS (integrated), all within 1.5 LU of each other;
#   - at the highest volume (twice the normal), every tune's true peak at most -1 dBTP;
#   - every effect over every scene's tune that it can sound over: heard (its momentary
#     loudness over the tune's by 1 LU or more) and never more than 3 LU above the tune
#     (short-term).
#
#   tests/sound/mix.sh [MUSIC_DIR SFX_DIR]   (default the repository's assets; the web
#                                           build's Ogg files are checked the same way)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
music=${1:-$here/assets/music}
sfx=${2:-$here/assets/sfx}
command -v ffmpeg >/dev/null || { echo "FAIL: ffmpeg is not installed"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mix_gain=$(sed -n 's/.*static constexpr float mix_gain = \([0-9.]*\)f;.*/\1/p' "$here/src/game.hpp")
[[ -n $mix_gain ]] || { echo "FAIL: no mix_gain in src/game.hpp"; exit 1; }
# The gain from a file to the sink, in dB, at a scene's volume V (of 100).
through() { awk -v v="$1" -v m="$mix_gain" 'BEGIN { printf "%.2f", 20 * log(v / 100 * 0.5 * m) / log(10) }'; }

file_of() { # file_of DIR NAME: NAME.wav, or its .ogg
    if [[ -f $1/$2.wav ]]; then echo "$1/$2.wav"; else echo "$1/$2.ogg"; fi
}
summary() { # summary FILE [FILTERS]: integrated loudness and true peak
    ffmpeg -nostats -hide_banner -i "$1" -af "${2:+$2,}ebur128=peak=true" -f null - 2>&1 |
        awk '/^ *I:/ { i = $2 } /^ *Peak:/ { p = $2 } END { print i, p }'
}
# The largest momentary and short-term loudness over a filter graph's output.
maxima() {
    ffmpeg -nostats -hide_banner "$@" -f null - 2>&1 |
        awk '/M:.*S:/ { for (k = 1; k <= NF; k++) { if ($k == "M:") m = $(k + 1); if ($k == "S:") s = $(k + 1) }
                        if (m != "nan" && (mm == "" || m + 0 > mm + 0)) mm = m
                        if (s != "nan" && (ss == "" || s + 0 > ss + 0)) ss = s }
             END { print mm, ss }'
}

tunes=(opening_scene_bg_music:100 dressing_scene_bg_music:10 good_ending:100 bad_ending:100)
heard=()
for t in "${tunes[@]}"; do
    name=${t%:*} volume=${t#*:}
    file=$(file_of "$music" "$name")
    [[ -f $file ]] || { fail "no $file"; continue; }
    read -r lufs peak < <(summary "$file")
    g=$(through "$volume")
    h=$(awk -v l="$lufs" -v g="$g" 'BEGIN { printf "%.1f", l + g }')
    top=$(awk -v p="$peak" -v g="$g" 'BEGIN { printf "%.1f", p + g + 6.02 }')
    echo "--- $(basename "$file"): $lufs LUFS in the file, heard at $h LUFS; true peak at the highest volume $top dBTP"
    awk -v h="$h" 'BEGIN { exit !(h >= -22 && h <= -18) }' || fail "$name is heard at $h LUFS, not -20 +- 2"
    awk -v t="$top" 'BEGIN { exit !(t <= -1) }' || fail "$name peaks at $top dBTP at the highest volume"
    heard+=("$h")
done
spread=$(printf '%s\n' "${heard[@]}" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "%.1f", $2 - $1 }')
echo "--- the tunes as heard: ${heard[*]} LUFS, $spread LU apart"
awk -v s="$spread" 'BEGIN { exit !(s <= 1.5) }' || fail "the tunes are $spread LU apart, more than 1.5"

# Each effect five seconds into ten of a tune, both at their volumes (the master gain is the
# same for both and left out).
over() { # over TUNE VOLUME EFFECT
    local tune effect v
    tune=$(file_of "$music" "$1") effect=$(file_of "$sfx" "$3")
    v=$(awk -v v="$2" 'BEGIN { print v / 100 }')
    read -r tune_m tune_s < <(maxima -i "$tune" -filter_complex \
        "[0]atrim=0:10,volume=$v,ebur128=framelog=info" )
    read -r both_m both_s < <(maxima -i "$tune" -i "$effect" -filter_complex \
        "[0]atrim=0:10,volume=$v[t];[1]adelay=5000|5000[e];[t][e]amix=inputs=2:normalize=0:duration=first,ebur128=framelog=info")
}
for e in press press_next press_previous ready swish_next swish_previous focus unlock take_out put_away; do
    case $e in
    press | unlock) scenes=(opening_scene_bg_music:100 dressing_scene_bg_music:10) ;;
    *) scenes=(dressing_scene_bg_music:10) ;;
    esac
    for s in "${scenes[@]}"; do
        over "${s%:*}" "${s#*:}" "$e"
        dm=$(awk -v a="$both_m" -v b="$tune_m" 'BEGIN { printf "%.1f", a - b }')
        ds=$(awk -v a="$both_s" -v b="$tune_s" 'BEGIN { printf "%.1f", a - b }')
        echo "--- $e over ${s%:*}: momentary +$dm LU, short-term +$ds LU"
        awk -v d="$dm" 'BEGIN { exit !(d >= 1) }' || fail "$e is not heard over ${s%:*} (momentary +$dm LU)"
        awk -v d="$ds" 'BEGIN { exit !(d <= 3) }' || fail "$e stands $ds LU above ${s%:*} (short-term)"
    done
done

((failures == 0)) || { echo "$failures failure(s)"; exit 1; }
echo "mix test passed"
