#!/bin/sh
# Renders every Fit Check picture from its vector source into assets/img and
# checks the placement rules (previews of the scenes go to /tmp/fitcheck_preview).
# Needs rsvg-convert, /usr/bin/python3 with PIL and numpy, and the Comfortaa and
# Quicksand fonts (Debian: librsvg2-bin fonts-comfortaa fonts-quicksand).
set -e
cd "$(dirname "$0")"
/usr/bin/python3 make_art.py
/usr/bin/python3 check_art.py "$@"
