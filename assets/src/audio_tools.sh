# Shared by the sound generators (music/make_music.sh, sfx/make_sfx.sh); sourced, not run.

# to_ogg QUALITY FROM DIR: every WAV of FROM as Ogg Vorbis in DIR, for a build whose download
# must be small (the browser's); needs oggenc (Debian: vorbis-tools). A fixed stream serial
# number: the same WAV gives the same bytes.
to_ogg() {
    command -v oggenc >/dev/null || { echo "${0##*/}: --ogg needs oggenc (vorbis-tools)" >&2; exit 1; }
    mkdir -p "$3"
    for wav in "$2"/*.wav; do
        oggenc --quiet --quality "$1" --serial 1 --output "$3/$(basename "$wav" .wav).ogg" "$wav"
    done
}

# numpy_python: a Python 3 with numpy (Debian: python3-numpy), $PYTHON if set.
numpy_python() {
    if [ -n "${PYTHON:-}" ]; then echo "$PYTHON"; return; fi
    for c in /usr/bin/python3 python3; do
        if "$c" -c "import numpy" 2>/dev/null; then echo "$c"; return; fi
    done
    echo "${0##*/}: needs python3 with numpy" >&2
    exit 1
}
