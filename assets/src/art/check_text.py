#!/usr/bin/python3
"""Measures every letter in the picture sources: the capital height of each text
element, from the font's own metrics (OS/2 sCapHeight / unitsPerEm x font size x the
element's scale on screen), and fails when one is under 13.5 px at 1920x1080, that is
under 9 px once the game is letterboxed to 1280x720.

The scale is the length of the element's 'up' vector under every transform around it
(a rotation keeps it 1, a scale(s) makes it s), times the scale at which the game draws
the picture: every picture with text is drawn unscaled (the scenes, buttons and endings
at the window's origin, the posts pixel for pixel on the phone's screen, the interface
pictures as they are); the parked phone is drawn at 0.65 but shows the lock screen,
which has no words."""
import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
# the folders of sources to measure (by default the game's own)
SOURCES = sys.argv[1:] or [os.path.join(HERE, "svg"), os.path.join(HERE, "svg", "ui")]
MIN_CAP = 13.5
# pictures the game draws at another scale than 1 (none with text today)
GAME_SCALE = {}

SVG_NS = "{http://www.w3.org/2000/svg}"
_fonts = {}


def font_metrics(family, weight):
    """Cap height per unit of font size for the file fontconfig picks, as rsvg-convert does."""
    key = (family, weight)
    if key not in _fonts:
        pattern = f"{family}:weight={'bold' if weight in ('bold', '700') else 'regular'}"
        out = subprocess.run(["fc-match", "-f", "%{family[0]}\t%{file}", pattern],
                             capture_output=True, text=True, check=True).stdout
        found, path = out.split("\t")
        if found.lower() != family.lower():
            sys.exit(f"check_text: font {family} is not installed (fontconfig offers {found})")
        font = TTFont(path)
        _fonts[key] = (font["OS/2"].sCapHeight / font["head"].unitsPerEm, os.path.basename(path))
    return _fonts[key]


def matmul(a, b):
    """2x2 linear parts, as (a, b, c, d) in SVG's matrix(a b c d e f) order."""
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3])


def linear_part(transform):
    m = (1.0, 0.0, 0.0, 1.0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", transform or ""):
        v = [float(x) for x in re.split(r"[\s,]+", args.strip()) if x]
        if name == "matrix":
            t = tuple(v[:4])
        elif name == "scale":
            t = (v[0], 0.0, 0.0, v[1] if len(v) > 1 else v[0])
        elif name == "rotate":
            c, s = math.cos(math.radians(v[0])), math.sin(math.radians(v[0]))
            t = (c, s, -s, c)
        elif name == "skewX":
            t = (1.0, 0.0, math.tan(math.radians(v[0])), 1.0)
        elif name == "skewY":
            t = (1.0, math.tan(math.radians(v[0])), 0.0, 1.0)
        else:  # translate moves, it does not scale
            continue
        m = matmul(m, t)
    return m


def texts(node, inherited, m, found, picture):
    attrs = dict(inherited)
    for k in ("font-family", "font-size", "font-weight"):
        if k in node.attrib:
            attrs[k] = node.attrib[k]
    m = matmul(m, linear_part(node.attrib.get("transform")))
    tag = node.tag.replace(SVG_NS, "")
    if tag in ("text", "tspan"):
        own = (node.text or "").strip()
        if own:
            found.append((picture, own, attrs, m))
    for child in node:
        texts(child, attrs, m, found, picture)
        if tag in ("text", "tspan") and (child.tail or "").strip():
            found.append((picture, child.tail.strip(), attrs, m))  # text after a tspan


def measure():
    rows = []
    for folder in SOURCES:
        if not os.path.isdir(folder):
            continue
        for f in sorted(os.listdir(folder)):
            if not f.endswith(".svg"):
                continue
            picture = os.path.join(os.path.basename(folder), f[:-4])
            found = []
            texts(ET.parse(os.path.join(folder, f)).getroot(), {}, (1.0, 0.0, 0.0, 1.0), found, picture)
            for pic, s, attrs, m in found:
                if "font-size" not in attrs or "font-family" not in attrs:
                    sys.exit(f"check_text: {pic}: '{s}' has no font size or family")
                ratio, file = font_metrics(attrs["font-family"].split(",")[0].strip(" '\""),
                                           attrs.get("font-weight", "normal"))
                up = math.hypot(m[2], m[3])  # the image of (0, 1): the letters' height axis
                cap = ratio * float(attrs["font-size"]) * up * GAME_SCALE.get(pic, 1.0)
                rows.append((cap, pic, s, f"{file} {attrs['font-size']} px x {up:.3g}"))
    return sorted(rows)


if __name__ == "__main__":
    rows = measure()
    if not rows:
        sys.exit("check_text: no text found in the sources")
    print(f"capital heights of {len(rows)} text elements (smallest first, px at 1920x1080 / at 1280x720):")
    for cap, pic, s, how in rows[:8]:
        print(f"  {cap:5.2f} / {cap * 2 / 3:5.2f}  {pic}: '{s[:40]}' ({how})")
    low = [r for r in rows if r[0] < MIN_CAP]
    if low:
        print(f"TOO SMALL (under {MIN_CAP} px):")
        for cap, pic, s, how in low:
            print(f"  {cap:5.2f}  {pic}: '{s[:40]}' ({how})")
        sys.exit(1)
    print(f"every capital is at least {MIN_CAP} px (smallest {rows[0][0]:.2f} px, {rows[0][0] * 2 / 3:.2f} px at 1280x720)")
