#!/bin/sh
# Renders every Fit Check picture from its vector source into assets/img (the
# scenes' pictures) and assets/ui (the small interface pictures the game places by
# code), checks the placement rules (previews of the scenes go to
# /tmp/fitcheck_preview) and measures every letter's capital height.
# Needs rsvg-convert, /usr/bin/python3 with PIL, numpy and fontTools, and the
# Comfortaa and Quicksand fonts (Debian: librsvg2-bin python3-pil python3-numpy
# python3-fonttools fonts-comfortaa fonts-quicksand).
set -e
cd "$(dirname "$0")"
/usr/bin/python3 make_art.py
/usr/bin/python3 check_art.py "$@"
/usr/bin/python3 check_text.py
