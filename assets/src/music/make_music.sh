#!/bin/sh
# Regenerates the game's four music files in assets/music/ from the score.
# Needs Python 3 with numpy (Debian: python3-numpy). Deterministic output.
#
#   make_music.sh --ogg DIR   the four files as Ogg Vorbis (quality 4) in DIR, for a build whose
#                             download must be small (the browser's); needs oggenc
#                             (Debian: vorbis-tools). Deterministic too.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = --ogg ]; then
    [ $# -eq 2 ] || { echo "usage: make_music.sh --ogg DIR" >&2; exit 2; }
    command -v oggenc >/dev/null || { echo "make_music.sh: --ogg needs oggenc (vorbis-tools)" >&2; exit 1; }
    mkdir -p "$2"
    for wav in "$here/../../music"/*.wav; do
        name=$(basename "$wav" .wav)
        # A fixed stream serial number: the same WAV gives the same bytes.
        oggenc --quiet --quality 4 --serial 1 --output "$2/$name.ogg" "$wav"
    done
    exit 0
fi
py="${PYTHON:-}"
if [ -z "$py" ]; then
    for c in /usr/bin/python3 python3; do
        if "$c" -c "import numpy" 2>/dev/null; then py="$c"; break; fi
    done
fi
[ -n "$py" ] || { echo "make_music.sh: needs python3 with numpy" >&2; exit 1; }
exec "$py" "$here/render.py" --out "$here/../../music" "$@"
