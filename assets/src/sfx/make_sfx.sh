#!/bin/sh
# Regenerates the game's sound effects in assets/sfx/ (needs Python 3 with numpy; Debian:
# python3-numpy). Deterministic output.
#
#   make_sfx.sh --ogg DIR   the effects as Ogg Vorbis in DIR, for the browser's build; needs
#                           oggenc (Debian: vorbis-tools). Deterministic too.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = --ogg ]; then
    [ $# -eq 2 ] || { echo "usage: make_sfx.sh --ogg DIR" >&2; exit 2; }
    command -v oggenc >/dev/null || { echo "make_sfx.sh: --ogg needs oggenc (vorbis-tools)" >&2; exit 1; }
    mkdir -p "$2"
    for wav in "$here/../../sfx"/*.wav; do
        name=$(basename "$wav" .wav)
        oggenc --quiet --quality 5 --serial 1 --output "$2/$name.ogg" "$wav"
    done
    exit 0
fi
py="${PYTHON:-}"
if [ -z "$py" ]; then
    for c in /usr/bin/python3 python3; do
        if "$c" -c "import numpy" 2>/dev/null; then py="$c"; break; fi
    done
fi
[ -n "$py" ] || { echo "make_sfx.sh: needs python3 with numpy" >&2; exit 1; }
exec "$py" "$here/make_sfx.py" --out "$here/../../sfx" "$@"
