#!/bin/sh
# Regenerates the game's four music files in assets/music/ from the score.
# Needs Python 3 with numpy (Debian: python3-numpy). Deterministic output.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
py="${PYTHON:-}"
if [ -z "$py" ]; then
    for c in /usr/bin/python3 python3; do
        if "$c" -c "import numpy" 2>/dev/null; then py="$c"; break; fi
    done
fi
[ -n "$py" ] || { echo "make_music.sh: needs python3 with numpy" >&2; exit 1; }
exec "$py" "$here/render.py" --out "$here/../../music" "$@"
