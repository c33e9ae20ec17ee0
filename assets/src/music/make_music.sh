#!/bin/sh
# Regenerates the game's four music files in assets/music/ from the score.
# Needs Python 3 with numpy (Debian: python3-numpy). Deterministic output.
#
#   make_music.sh --ogg DIR   the four files as Ogg Vorbis (quality 4) in DIR, for a build whose
#                             download must be small (the browser's); needs oggenc
#                             (Debian: vorbis-tools). Deterministic too.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../audio_tools.sh"
if [ "${1:-}" = --ogg ]; then
    [ $# -eq 2 ] || { echo "usage: make_music.sh --ogg DIR" >&2; exit 2; }
    to_ogg 4 "$here/../../music" "$2"
    exit 0
fi
py=$(numpy_python)
exec "$py" "$here/render.py" --out "$here/../../music" "$@"
