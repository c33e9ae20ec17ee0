#!/bin/sh
# Renders Fit Check's application icon from fitcheck.svg into png/fitcheck-<size>.png
# at the sizes a freedesktop icon theme (hicolor) looks for. Needs rsvg-convert
# (Debian: librsvg2-bin). The PNGs are committed, so building needs no renderer.
set -e
cd "$(dirname "$0")"
mkdir -p png
for size in 16 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" fitcheck.svg -o "png/fitcheck-$size.png"
done
