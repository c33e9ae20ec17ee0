#!/bin/sh
# Regenerates the game's sound effects in assets/sfx/ (needs Python 3 with numpy; Debian:
# python3-numpy). Deterministic output.
#
#   make_sfx.sh --ogg DIR   the effects as Ogg Vorbis (quality 5) in DIR, for the browser's
#                           build; needs oggenc (Debian: vorbis-tools). Deterministic too.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../audio_tools.sh"
if [ "${1:-}" = --ogg ]; then
    [ $# -eq 2 ] || { echo "usage: make_sfx.sh --ogg DIR" >&2; exit 2; }
    to_ogg 5 "$here/../../sfx" "$2"
    exit 0
fi
py=$(numpy_python)
exec "$py" "$here/make_sfx.py" --out "$here/../../sfx" "$@"
