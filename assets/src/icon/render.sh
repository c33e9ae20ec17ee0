#!/bin/sh
# Renders Fit Check's application icon from fitcheck.svg into png/fitcheck-<size>.png
# at the sizes a freedesktop icon theme (hicolor) looks for, and the web page's icons. Needs rsvg-convert
# (Debian: librsvg2-bin). The PNGs are committed, so building needs no renderer.
set -e
cd "$(dirname "$0")"
mkdir -p png
for size in 16 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" fitcheck.svg -o "png/fitcheck-$size.png"
done
# The web page's icons: an installed app's (192, 512), the iPhone's home screen's (180, on
# a solid background, as iOS fills transparency with black), and a maskable one whose
# platform may cut it to any shape: the icon inside the middle 80 %, on a full background.
rsvg-convert -w 192 -h 192 fitcheck.svg -o png/fitcheck-192.png
body=$(sed -e '1,/<svg /d' -e 's#</svg>##' fitcheck.svg)
wrap() { # wrap SCALE: the icon at SCALE of a 512 square filled with the page's colour
    local offset
    offset=$(awk -v s="$1" 'BEGIN { print 256 * (1 - s) }')
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
    printf '<rect width="512" height="512" fill="#fff6ea"/><g transform="translate(%s %s) scale(%s)">%s</g></svg>' \
        "$offset" "$offset" "$1" "$body"
}
wrap 0.8 | rsvg-convert -w 512 -h 512 -o png/fitcheck-maskable-512.png
wrap 0.9 | rsvg-convert -w 180 -h 180 -o png/fitcheck-apple-180.png
