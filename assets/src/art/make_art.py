#!/usr/bin/python3
"""Fit Check art: writes every picture of the game as an SVG source and renders
it to assets/img with rsvg-convert, then fixes the alpha rules the game relies on
(see check_art.py)."""
import math
import os
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
OUT = os.path.join(ROOT, "assets", "img")
SVGDIR = os.path.join(HERE, "svg")
# the small interface pictures the game places by code (focus frame, key hints, volume)
UI_OUT = os.path.join(ROOT, "assets", "ui")
UI_SVGDIR = os.path.join(SVGDIR, "ui")

W, H = 1920, 1080

# ---------------------------------------------------------------- palette
INK = "#4a3352"
INK_SOFT = "#7a5f86"
CREAM = "#fff6ea"
PEACH = "#ffd9c2"
PEACH_D = "#f6bfa3"
CORAL = "#ff7b6b"
CORAL_D = "#e45e55"
ROSE = "#f7a8b8"
PLUM = "#6b4a7a"
LILAC = "#cdb8ea"
LILAC_D = "#a88fd0"
TEAL = "#3aa7a3"
TEAL_D = "#2b8583"
TEAL_L = "#7fd0c8"
MINT = "#bfead9"
MUSTARD = "#f5c14e"
MUSTARD_D = "#dca23a"
MUSTARD_L = "#ffd97f"
SKY = "#cfeaf6"
SKIN = "#eab48e"
SKIN_SH = "#d3946f"
SKIN_HI = "#f7d2b4"
HAIR = "#6b3f3a"
WOOD = "#e2b98f"
WOOD_D = "#c99a6d"

SW = 5  # outline width

FONT_HEAD = "Comfortaa"
FONT_UI = "Quicksand"

CX = 420  # the dressing figure's centre line

DEFS = f"""
<filter id="shadow" x="-30%" y="-30%" width="160%" height="170%">
  <feGaussianBlur in="SourceAlpha" stdDeviation="7"/>
  <feOffset dy="7" result="b"/>
  <feComponentTransfer><feFuncA type="linear" slope="0.28"/></feComponentTransfer>
  <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>
<filter id="softshadow" x="-30%" y="-30%" width="160%" height="170%">
  <feGaussianBlur in="SourceAlpha" stdDeviation="4"/>
  <feOffset dy="4" result="b"/>
  <feComponentTransfer><feFuncA type="linear" slope="0.22"/></feComponentTransfer>
  <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>
<filter id="blur8"><feGaussianBlur stdDeviation="8"/></filter>
<filter id="blur20" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="20"/></filter>
<filter id="blur40" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="40"/></filter>
<pattern id="plaid1" width="44" height="44" patternUnits="userSpaceOnUse">
  <rect width="44" height="44" fill="#b7d43f"/>
  <rect x="0" y="14" width="44" height="12" fill="#f08a3c" opacity="0.75"/>
  <rect x="14" y="0" width="12" height="44" fill="#f08a3c" opacity="0.6"/>
  <rect x="0" y="34" width="44" height="3" fill="#7a4a2a" opacity="0.5"/>
  <rect x="34" y="0" width="3" height="44" fill="#7a4a2a" opacity="0.5"/>
</pattern>
<pattern id="plaid3" width="36" height="36" patternUnits="userSpaceOnUse">
  <rect width="36" height="36" fill="#d9463f"/>
  <rect x="0" y="10" width="36" height="7" fill="#2f3a6b" opacity="0.7"/>
  <rect x="10" y="0" width="7" height="36" fill="#2f3a6b" opacity="0.6"/>
  <rect x="0" y="28" width="36" height="2" fill="#ffd34d"/>
  <rect x="28" y="0" width="2" height="36" fill="#ffd34d"/>
</pattern>
<pattern id="dots3" width="30" height="30" patternUnits="userSpaceOnUse">
  <rect width="30" height="30" fill="#f59bb6"/>
  <circle cx="8" cy="8" r="5" fill="#8e4fb0"/>
  <circle cx="23" cy="23" r="5" fill="#8e4fb0"/>
</pattern>
<pattern id="stripes4" width="30" height="30" patternUnits="userSpaceOnUse">
  <rect width="30" height="30" fill="#fffaf2"/>
  <rect y="0" width="30" height="14" fill="#e5544b"/>
</pattern>
<pattern id="knit" width="18" height="18" patternUnits="userSpaceOnUse">
  <rect width="18" height="18" fill="{MUSTARD}"/>
  <path d="M3 2 L9 9 L15 2 M3 11 L9 18 L15 11" stroke="{MUSTARD_D}" stroke-width="1.6" fill="none" opacity="0.55"/>
</pattern>
<pattern id="wallstripe" width="90" height="90" patternUnits="userSpaceOnUse">
  <rect width="90" height="90" fill="#fbe7da"/>
  <rect x="0" width="30" height="90" fill="#f8dccd"/>
</pattern>
<pattern id="wallflower" width="120" height="120" patternUnits="userSpaceOnUse">
  <rect width="120" height="120" fill="#f1e6f7"/>
  <circle cx="30" cy="30" r="5" fill="#e3d2f0"/>
  <circle cx="90" cy="90" r="5" fill="#e3d2f0"/>
  <path d="M90 22 l3 8 l8 3 l-8 3 l-3 8 l-3 -8 l-8 -3 l8 -3 z" fill="#e8d9f3"/>
  <path d="M30 82 l3 8 l8 3 l-8 3 l-3 8 l-3 -8 l-8 -3 l8 -3 z" fill="#e8d9f3"/>
</pattern>
<pattern id="quilt" width="80" height="80" patternUnits="userSpaceOnUse">
  <rect width="80" height="80" fill="{TEAL_L}"/>
  <rect width="40" height="40" fill="#8fd8cf"/>
  <rect x="40" y="40" width="40" height="40" fill="#8fd8cf"/>
  <circle cx="20" cy="20" r="6" fill="{CREAM}" opacity="0.8"/>
  <circle cx="60" cy="60" r="6" fill="{CREAM}" opacity="0.8"/>
</pattern>
<linearGradient id="skinshade" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="{SKIN_HI}"/><stop offset="0.55" stop-color="{SKIN}"/><stop offset="1" stop-color="{SKIN_SH}"/>
</linearGradient>
<linearGradient id="lockwall" x1="0" y1="0" x2="0.4" y2="1">
  <stop offset="0" stop-color="#ffcfae"/><stop offset="0.5" stop-color="#f7a8b8"/><stop offset="1" stop-color="#a98fd6"/>
</linearGradient>
<linearGradient id="morning" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffe9a8"/><stop offset="0.6" stop-color="#ffc9a8"/><stop offset="1" stop-color="#f9a9a0"/>
</linearGradient>
<linearGradient id="phonecase" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="#c8b2ee"/><stop offset="1" stop-color="#9f86cf"/>
</linearGradient>
<linearGradient id="btncoral" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ff9a86"/><stop offset="1" stop-color="{CORAL_D}"/>
</linearGradient>
<linearGradient id="btnteal" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#5cc5be"/><stop offset="1" stop-color="{TEAL_D}"/>
</linearGradient>
<linearGradient id="btnmustard" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{MUSTARD_L}"/><stop offset="1" stop-color="{MUSTARD_D}"/>
</linearGradient>
<radialGradient id="spot" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fff8e8" stop-opacity="0.9"/><stop offset="1" stop-color="#fff8e8" stop-opacity="0"/>
</radialGradient>
<linearGradient id="beam" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fffbe8" stop-opacity="0.55"/><stop offset="1" stop-color="#fffbe8" stop-opacity="0"/>
</linearGradient>
"""


def svg_doc(body, w=W, h=H, extra_defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n<defs>{DEFS}{extra_defs}</defs>\n{body}\n</svg>\n')


def render(name, body, w=W, h=H, extra_defs="", out=OUT, svgdir=SVGDIR):
    os.makedirs(svgdir, exist_ok=True)
    os.makedirs(out, exist_ok=True)
    src = os.path.join(svgdir, name + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_doc(body, w, h, extra_defs))
    dst = os.path.join(out, name + ".png")
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", dst, src], check=True)
    return dst


# ---------------------------------------------------------------- small shapes
def heart_path(cx, cy, s):
    """Heart of half-width s centred near (cx, cy)."""
    def p(x, y):
        return f"{cx + x * s:.1f},{cy + y * s:.1f}"
    return (f"M{p(0, 0.95)} C{p(-0.2, 0.78)} {p(-1, 0.3)} {p(-1, -0.25)} "
            f"C{p(-1, -0.72)} {p(-0.6, -0.98)} {p(-0.3, -0.98)} C{p(-0.12, -0.98)} {p(0, -0.86)} {p(0, -0.68)} "
            f"C{p(0, -0.86)} {p(0.12, -0.98)} {p(0.3, -0.98)} C{p(0.6, -0.98)} {p(1, -0.72)} {p(1, -0.25)} "
            f"C{p(1, 0.3)} {p(0.2, 0.78)} {p(0, 0.95)} Z")


def heart(cx, cy, s, fill=CORAL, stroke=INK, sw=None, extra=""):
    sw = SW if sw is None else sw
    st = f'stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ""
    return f'<path d="{heart_path(cx, cy, s)}" fill="{fill}" {st} {extra}/>'


def sparkle(cx, cy, r, fill="#ffffff", opacity=1.0, stroke=None):
    st = f'stroke="{stroke}" stroke-width="3" stroke-linejoin="round"' if stroke else ""
    k = 0.18 * r
    return (f'<path d="M{cx},{cy - r} Q{cx + k},{cy - k} {cx + r},{cy} Q{cx + k},{cy + k} {cx},{cy + r} '
            f'Q{cx - k},{cy + k} {cx - r},{cy} Q{cx - k},{cy - k} {cx},{cy - r} Z" fill="{fill}" opacity="{opacity}" {st}/>')


def text(x, y, s, size, fill=INK, font=FONT_UI, weight="bold", anchor="middle", extra=""):
    s = s.replace("&", "&amp;")
    return (f'<text x="{x}" y="{y}" font-family="{font}" font-weight="{weight}" font-size="{size}" '
            f'fill="{fill}" text-anchor="{anchor}" {extra}>{s}</text>')


def outlined_text(x, y, s, size, fill, stroke=INK, sw=10, font=FONT_HEAD, anchor="middle"):
    return (text(x, y, s, size, stroke, font, anchor=anchor,
                 extra=f'stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"')
            + text(x, y, s, size, fill, font, anchor=anchor))


def limb(d, width, fill, sw=SW, cap="round"):
    """A thick stroked path with an ink outline (ink drawn wider underneath)."""
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{width + 2 * sw}" stroke-linecap="{cap}" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{width}" stroke-linecap="{cap}" stroke-linejoin="round"/>')


def mirror(inner, axis=CX):
    return f'<g transform="matrix(-1 0 0 1 {2 * axis} 0)">{inner}</g>'


def face_bubble(cx, cy, r, kind):
    """Round reaction face: 'love', 'wow', 'meh', 'oops'."""
    out = f'<g filter="url(#softshadow)"><circle cx="{cx}" cy="{cy}" r="{r}" fill="{MUSTARD}" stroke="{INK}" stroke-width="{SW}"/></g>'
    e = r * 0.35
    if kind == "love":
        out += heart(cx - e, cy - r * 0.12, r * 0.22, CORAL, INK, 3) + heart(cx + e, cy - r * 0.12, r * 0.22, CORAL, INK, 3)
        out += f'<path d="M{cx - r * 0.4},{cy + r * 0.25} Q{cx},{cy + r * 0.75} {cx + r * 0.4},{cy + r * 0.25} Z" fill="{INK}"/>'
    elif kind == "wow":
        out += f'<circle cx="{cx - e}" cy="{cy - r * 0.15}" r="{r * 0.1}" fill="{INK}"/><circle cx="{cx + e}" cy="{cy - r * 0.15}" r="{r * 0.1}" fill="{INK}"/>'
        out += f'<ellipse cx="{cx}" cy="{cy + r * 0.38}" rx="{r * 0.17}" ry="{r * 0.22}" fill="{INK}"/>'
    elif kind == "meh":
        out += f'<path d="M{cx - e - r * 0.14},{cy - r * 0.15} h{r * 0.28} M{cx + e - r * 0.14},{cy - r * 0.15} h{r * 0.28}" stroke="{INK}" stroke-width="{r * 0.09}" stroke-linecap="round"/>'
        out += f'<path d="M{cx - r * 0.3},{cy + r * 0.38} L{cx + r * 0.3},{cy + r * 0.3}" stroke="{INK}" stroke-width="{r * 0.09}" stroke-linecap="round"/>'
    elif kind == "oops":
        out += f'<circle cx="{cx - e}" cy="{cy - r * 0.1}" r="{r * 0.1}" fill="{INK}"/><circle cx="{cx + e}" cy="{cy - r * 0.1}" r="{r * 0.1}" fill="{INK}"/>'
        out += f'<path d="M{cx - r * 0.35},{cy + r * 0.42} q{r * 0.12},{-r * 0.14} {r * 0.23},0 t{r * 0.23},0 t{r * 0.23},0" fill="none" stroke="{INK}" stroke-width="{r * 0.08}" stroke-linecap="round"/>'
        out += f'<path d="M{cx + r * 0.62},{cy - r * 0.55} q{r * 0.14},{r * 0.25} 0,{r * 0.33} q{-r * 0.14},{-r * 0.08} 0,{-r * 0.33} Z" fill="{SKY}" stroke="{INK}" stroke-width="3"/>'
    return out


# ---------------------------------------------------------------- the figure
def figure(face="happy", hair=HAIR):
    """Friendly figure in a cream vest and lilac shorts, centre line x=CX, head top ~112, feet ~1005."""
    o = []
    # hair behind the head
    o.append(f'<path d="M334 205 C330 132 378 108 420 108 C462 108 510 132 506 205 L510 268 C494 280 470 278 458 266 L382 266 C370 278 346 280 330 268 Z" '
             f'fill="{hair}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    # arms (behind the torso)
    arm_l = "M346 338 Q318 400 312 470 Q306 540 300 596"
    arm_r = "M494 338 Q522 400 528 470 Q534 540 540 596"
    o.append(limb(arm_l, 40, SKIN) + limb(arm_r, 40, SKIN))
    o.append(f'<path d="M322 420 Q314 470 310 540" stroke="{SKIN_HI}" stroke-width="8" fill="none" stroke-linecap="round" opacity="0.8"/>')
    o.append(f'<path d="M536 420 Q540 470 542 540" stroke="{SKIN_SH}" stroke-width="8" fill="none" stroke-linecap="round" opacity="0.6"/>')
    for hx in (298, 542):
        o.append(f'<circle cx="{hx}" cy="{618}" r="23" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}"/>')
    # legs
    leg_l = "M338 596 L419 596 L410 770 L402 962 L360 962 L350 770 Z"
    o.append(f'<path d="{leg_l}" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    o.append(mirror(f'<path d="{leg_l}" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'))
    o.append(f'<path d="M360 680 L366 940" stroke="{SKIN_HI}" stroke-width="9" stroke-linecap="round" opacity="0.7"/>')
    o.append(f'<path d="M482 680 L476 940" stroke="{SKIN_SH}" stroke-width="9" stroke-linecap="round" opacity="0.5"/>')
    # knees
    o.append(f'<path d="M366 772 q14 8 30 0 M444 772 q14 8 30 0" stroke="{SKIN_SH}" stroke-width="4" fill="none" stroke-linecap="round"/>')
    # feet
    foot = f'<path d="M402 952 C404 972 408 990 404 1002 L336 1002 C326 1002 322 992 330 984 C342 974 356 968 360 952 Z" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
    o.append(foot + mirror(foot))
    # neck
    o.append(f'<path d="M400 260 L400 326 L440 326 L440 260 Z" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}"/>')
    o.append(f'<path d="M402 282 Q420 296 438 282" stroke="{SKIN_SH}" stroke-width="7" fill="none" opacity="0.6"/>')
    # torso
    o.append(f'<path d="M340 338 C340 324 352 318 368 318 L472 318 C488 318 500 324 500 338 L494 470 C492 510 498 550 506 604 L334 604 C342 550 348 510 346 470 Z" '
             f'fill="{SKIN}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    # base layer: cream vest and lilac shorts
    o.append(f'<path d="M352 350 C360 338 372 332 378 318 L394 318 C400 346 440 346 446 318 L462 318 C468 332 480 338 488 350 L494 592 L346 592 Z" '
             f'fill="{CREAM}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    o.append(f'<path d="M468 360 L474 580" stroke="#ecdcc8" stroke-width="14" stroke-linecap="round"/>')
    o.append(f'<path d="M340 580 L500 580 L508 668 L428 668 L420 636 L412 668 L332 668 Z" fill="{LILAC}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    o.append(f'<path d="M342 598 L498 598" stroke="{LILAC_D}" stroke-width="6"/>')
    # head
    o.append(f'<ellipse cx="{CX}" cy="200" rx="70" ry="74" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}"/>')
    o.append(f'<ellipse cx="{CX + 30}" cy="228" rx="30" ry="26" fill="{SKIN_SH}" opacity="0.18"/>')
    # fringe
    o.append(f'<path d="M348 204 C342 140 384 118 420 120 C458 118 500 140 494 204 C476 176 446 158 424 172 C404 156 370 170 348 204 Z" '
             f'fill="{hair}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    o.append(f'<path d="M378 140 Q400 128 424 130" stroke="#ffffff" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.35"/>')
    # face
    if face == "happy":
        o.append(f'<ellipse cx="393" cy="214" rx="7.5" ry="10.5" fill="{INK}"/><ellipse cx="447" cy="214" rx="7.5" ry="10.5" fill="{INK}"/>')
        o.append('<circle cx="395" cy="210" r="2.6" fill="#fff"/><circle cx="449" cy="210" r="2.6" fill="#fff"/>')
        o.append(f'<path d="M406 244 Q420 258 434 244" stroke="{INK}" stroke-width="4.5" fill="none" stroke-linecap="round"/>')
    elif face == "joy":
        o.append(f'<path d="M383 218 Q393 204 403 218 M437 218 Q447 204 457 218" stroke="{INK}" stroke-width="5" fill="none" stroke-linecap="round"/>')
        o.append(f'<path d="M402 240 Q420 268 438 240 Z" fill="{INK}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
        o.append(f'<path d="M410 250 Q420 258 430 250" fill="{CORAL}"/>')
    elif face == "oops":
        o.append(f'<ellipse cx="393" cy="216" rx="7" ry="9" fill="{INK}"/><ellipse cx="447" cy="216" rx="7" ry="9" fill="{INK}"/>')
        o.append(f'<path d="M380 196 L402 190 M438 190 L460 196" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
        o.append(f'<path d="M404 250 q5 -6 10 0 t10 0 t10 0" stroke="{INK}" stroke-width="4" fill="none" stroke-linecap="round"/>')
        o.append(f'<path d="M484 150 q10 18 0 26 q-10 -8 0 -26 Z" fill="{SKY}" stroke="{INK}" stroke-width="3"/>')
    o.append(f'<ellipse cx="377" cy="238" rx="13" ry="8" fill="{ROSE}" opacity="0.75"/><ellipse cx="463" cy="238" rx="13" ry="8" fill="{ROSE}" opacity="0.75"/>')
    return "<g>" + "".join(o) + "</g>"


# ---------------------------------------------------------------- garments
ARM_L = "M346 338 Q318 400 312 470 Q306 540 300 596"


def shirt(n):
    o = []
    if n == 1:  # lime/orange plaid short-sleeve shirt with a collar
        sleeve = f'<path d="M352 328 L306 426 Q326 446 352 448 L360 372 Z" fill="url(#plaid1)" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
        o.append(sleeve + mirror(sleeve))
        o.append(f'<path d="M328 334 C342 318 372 314 394 312 L446 312 C468 314 498 318 512 334 L514 616 L326 616 Z" fill="url(#plaid1)" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        o.append(f'<path d="M420 330 L420 612" stroke="{INK}" stroke-width="3"/>')
        for y in (360, 420, 480, 540, 596):
            o.append(f'<circle cx="428" cy="{y}" r="5" fill="{CREAM}" stroke="{INK}" stroke-width="2"/>')
        o.append(f'<path d="M394 310 L384 350 L420 336 Z M446 310 L456 350 L420 336 Z" fill="#f08a3c" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
        o.append(f'<rect x="452" y="386" width="38" height="40" rx="4" fill="#f08a3c" stroke="{INK}" stroke-width="3"/>')
        o.append('<path d="M350 340 L346 600" stroke="#fff" stroke-width="10" opacity="0.18" stroke-linecap="round"/>')
    elif n == 2:  # the trending mustard knit sweater with a heart
        o.append(limb(ARM_L, 62, MUSTARD) + mirror(limb(ARM_L, 62, MUSTARD)))
        cuff = f'<path d="M303 568 L299 600" stroke="{INK}" stroke-width="{62 + 2 * SW}" stroke-linecap="round"/><path d="M303 568 L299 600" stroke="{MUSTARD_D}" stroke-width="62" stroke-linecap="round"/>'
        o.append(cuff + mirror(cuff))
        rib = "".join(f'<path d="M{290 + k * 8} 566 L{287 + k * 8} 624" stroke="{MUSTARD}" stroke-width="2.5" opacity="0.7"/>' for k in range(0, 4))
        o.append(rib + mirror(rib))
        body = "M322 336 C336 314 372 306 396 304 L444 304 C468 306 504 314 518 336 L524 600 C524 612 516 618 504 618 L336 618 C324 618 316 612 316 600 Z"
        o.append(f'<path d="{body}" fill="url(#knit)" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        o.append(f'<path d="M320 588 L520 588 L522 604 C522 612 516 616 504 616 L336 616 C324 616 318 612 318 604 Z" fill="{MUSTARD_D}"/>')
        o.append("".join(f'<path d="M{330 + k * 12} 592 L{330 + k * 12} 614" stroke="{MUSTARD}" stroke-width="3" opacity="0.8"/>' for k in range(16)))
        o.append(f'<path d="{body}" fill="none" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        o.append(f'<path d="M388 306 Q420 340 452 306" fill="none" stroke="{INK}" stroke-width="{16 + 2 * SW}" stroke-linecap="round"/>'
                 f'<path d="M388 306 Q420 340 452 306" fill="none" stroke="{MUSTARD_D}" stroke-width="16" stroke-linecap="round"/>')
        o.append(heart(CX, 440, 38, CREAM, INK, 4.5))
        o.append(heart(CX - 8, 432, 10, "#ffffff", None, 0, 'opacity="0.8"'))
        o.append(f'<path d="M336 350 C330 430 330 520 332 580" stroke="#fff" stroke-width="12" opacity="0.22" fill="none" stroke-linecap="round"/>')
        o.append(f'<path d="M508 350 C512 430 512 520 510 580" stroke="{MUSTARD_D}" stroke-width="12" opacity="0.35" fill="none" stroke-linecap="round"/>')
    elif n == 3:  # pink polka-dot blouse, purple ruffles and puff sleeves
        o.append(f'<path d="M330 336 C344 320 372 316 394 314 L446 314 C468 316 496 320 510 336 L508 580 L332 580 Z" fill="url(#dots3)" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        scal = "".join(f'<circle cx="{338 + k * 20}" cy="590" r="16" fill="#b879d6" stroke="{INK}" stroke-width="4"/>' for k in range(9))
        o.append(scal)
        o.append(f'<path d="M332 580 L508 580" stroke="#b879d6" stroke-width="14"/>')
        puff = f'<circle cx="334" cy="360" r="44" fill="url(#dots3)" stroke="{INK}" stroke-width="{SW}"/><path d="M300 392 Q334 412 368 392" stroke="#b879d6" stroke-width="10" fill="none" stroke-linecap="round"/>'
        o.append(puff + mirror(puff))
        for k in range(6):
            a = math.pi * (0.1 + 0.8 * k / 5)
            x = CX + 44 * math.cos(a)
            y = 318 + 22 * math.sin(a)
            o.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="13" fill="#b879d6" stroke="{INK}" stroke-width="3.5"/>')
        o.append(f'<circle cx="{CX}" cy="366" r="9" fill="{MUSTARD}" stroke="{INK}" stroke-width="3"/>')
    elif n == 4:  # red/white striped tank top
        o.append(f'<path d="M348 352 C360 338 370 330 374 312 L398 312 C404 344 436 344 442 312 L466 312 C470 330 480 338 492 352 L502 612 L338 612 Z" fill="url(#stripes4)" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        o.append(f'<path d="M398 312 C404 344 436 344 442 312" fill="none" stroke="#2f3a6b" stroke-width="8"/>')
        o.append(f'<rect x="448" y="378" width="32" height="30" rx="3" fill="#2f3a6b" stroke="{INK}" stroke-width="3"/>')
        o.append('<path d="M354 360 L346 600" stroke="#fff" stroke-width="10" opacity="0.25" stroke-linecap="round"/>')
    return "<g>" + "".join(o) + "</g>"


def pants(n):
    o = []
    if n == 1:  # khaki cargo shorts
        o.append(f'<path d="M334 574 L506 574 L516 790 L430 796 L420 676 L410 796 L324 790 Z" fill="#b89163" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        pocket = f'<path d="M330 690 L368 690 L368 748 L334 748 Z" fill="#a27c50" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/><path d="M330 704 L368 704" stroke="{INK}" stroke-width="3"/>'
        o.append(pocket + mirror(pocket))
        o.append(f'<path d="M334 574 L506 574 L507 596 L333 596 Z" fill="#a27c50" stroke="{INK}" stroke-width="3.5"/>')
        o.append(f'<path d="M326 774 L412 780 M428 780 L514 774" stroke="#8e6a42" stroke-width="6"/>')
    elif n == 2:  # the trending teal wide-leg trousers with rolled cuffs
        o.append(f'<path d="M336 572 L504 572 L518 690 L530 958 L428 958 L420 684 L412 958 L310 958 L322 690 Z" fill="{TEAL}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        o.append(f'<path d="M366 640 L360 920" stroke="{TEAL_L}" stroke-width="5" opacity="0.8" stroke-linecap="round"/>'
                 f'<path d="M474 640 L480 920" stroke="{TEAL_D}" stroke-width="5" opacity="0.8" stroke-linecap="round"/>')
        o.append(f'<path d="M330 660 C326 760 318 860 316 940" stroke="#ffffff" stroke-width="12" opacity="0.18" fill="none" stroke-linecap="round"/>')
        cuff = f'<path d="M311 926 L412 926 L412 960 L309 960 Z" fill="{TEAL_L}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
        o.append(cuff + mirror(cuff))
        o.append(f'<path d="M336 572 L504 572 L506 600 L334 600 Z" fill="{TEAL_D}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
        o.append(f'<circle cx="{CX}" cy="586" r="6" fill="{MUSTARD}" stroke="{INK}" stroke-width="2.5"/>')
    elif n == 3:  # red tartan skinny trousers
        leg = "M338 574 L420 574 L420 690 L406 950 L354 950 L340 700 Z"
        o.append(f'<path d="{leg}" fill="url(#plaid3)" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        o.append(mirror(f'<path d="{leg}" fill="url(#plaid3)" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'))
        o.append(f'<path d="M338 574 L502 574 L502 598 L338 598 Z" fill="#2f3a6b" stroke="{INK}" stroke-width="4"/>')
        o.append(f'<rect x="404" y="578" width="32" height="18" rx="3" fill="#d0d0d8" stroke="{INK}" stroke-width="3"/>')
    return "<g>" + "".join(o) + "</g>"


def shoes(n):
    o = []
    if n == 1:  # clunky brown hiking boots
        boot = (f'<path d="M352 880 L408 880 L410 972 L416 986 L416 1012 L318 1012 L318 994 C318 978 334 972 352 968 Z" fill="#8a5a3c" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
                f'<path d="M316 994 L418 994 L418 1014 L316 1014 Z" fill="#4e3a30" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M352 880 L408 880 L408 900 L352 900 Z" fill="#c4412f" stroke="{INK}" stroke-width="4"/>'
                + "".join(f'<path d="M364 {y} L396 {y + 8} M364 {y + 8} L396 {y}" stroke="#f3d27a" stroke-width="3"/>' for y in (914, 934, 954)))
        o.append(boot + mirror(boot))
    elif n == 2:  # the trending chunky white sneakers with a coral swoosh
        sn = (f'<path d="M350 944 L408 944 C414 960 416 978 418 992 L418 1000 L316 1000 L316 990 C316 976 332 968 350 962 Z" fill="#ffffff" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
              f'<path d="M314 994 L420 994 L420 1016 Q367 1022 314 1016 Z" fill="{CREAM}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
              f'<path d="M318 1006 L418 1006" stroke="{CORAL}" stroke-width="4"/>'
              f'<path d="M332 984 Q370 990 410 958" stroke="{CORAL}" stroke-width="9" fill="none" stroke-linecap="round"/>'
              f'<path d="M354 958 L376 962 M350 968 L372 972" stroke="{INK_SOFT}" stroke-width="3" stroke-linecap="round"/>'
              f'<path d="M350 944 L408 944 L409 952 L350 952 Z" fill="{CORAL}" stroke="{INK}" stroke-width="3"/>')
        o.append(sn + mirror(sn))
    elif n == 3:  # white sports socks with green sandals
        sock = (f'<path d="M354 850 L410 850 L408 960 C410 975 410 990 404 998 L334 998 C324 998 320 988 328 980 C340 970 352 966 356 950 Z" fill="#fbfbf7" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
                f'<path d="M354 866 L410 866 M354 880 L410 880" stroke="#e5544b" stroke-width="5"/>'
                f'<path d="M320 998 L414 998 L414 1014 L320 1014 Z" fill="#9a6a44" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M336 976 L404 986 M352 954 L404 968" stroke="#6cc06a" stroke-width="12" stroke-linecap="round"/>'
                f'<path d="M336 976 L404 986 M352 954 L404 968" stroke="{INK}" stroke-width="2" stroke-linecap="round" opacity="0.5"/>')
        o.append(sock + mirror(sock))
    return "<g>" + "".join(o) + "</g>"


def dressed(s, p, sh, face="happy", hair=HAIR):
    return figure(face, hair) + shoes(s) + pants(p) + shirt(sh)


# ---------------------------------------------------------------- phone + hand
PH = dict(x0=715, y0=45, x1=1277, y1=1015)
SCREEN = (742, 77, 1250, 983)
PIVOT = (794, 969)
SLEEVE = LILAC
SLEEVE_D = LILAC_D


def lock_screen():
    x0, y0, x1, y1 = SCREEN
    cx = (x0 + x1) / 2
    o = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="url(#lockwall)"/>']
    o.append(f'<clipPath id="scr"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}"/></clipPath><g clip-path="url(#scr)">')
    o.append(f'<circle cx="{x0 + 60}" cy="{y1 - 120}" r="190" fill="{MUSTARD_L}" opacity="0.35"/>')
    o.append(f'<circle cx="{x1 - 40}" cy="{y0 + 360}" r="150" fill="#ffffff" opacity="0.18"/>')
    o.append(f'<path d="M{x0} {y1 - 220} C{x0 + 150} {y1 - 300} {x0 + 330} {y1 - 150} {x1} {y1 - 260} L{x1} {y1} L{x0} {y1} Z" fill="{PLUM}" opacity="0.25"/>')
    o.append(f'<path d="M{x0} {y1 - 120} C{x0 + 200} {y1 - 200} {x0 + 300} {y1 - 60} {x1} {y1 - 150} L{x1} {y1} L{x0} {y1} Z" fill="{PLUM}" opacity="0.35"/>')
    for (sx, sy, r) in ((x0 + 70, y0 + 380, 14), (x1 - 70, y0 + 120, 18), (x1 - 120, y0 + 500, 10), (x0 + 130, y0 + 160, 9), (cx + 150, y1 - 330, 12)):
        o.append(sparkle(sx, sy, r, "#ffffff", 0.85))
    o.append("</g>")
    # status bar (no words: the dressing scene shows this screen mirrored)
    o.append(f'<rect x="{x1 - 62}" y="{y0 + 18}" width="34" height="17" rx="4" fill="none" stroke="#fff" stroke-width="2.5"/><rect x="{x1 - 58}" y="{y0 + 22}" width="22" height="9" rx="2" fill="#fff"/>')
    o.append("".join(f'<rect x="{x0 + 30 + k * 9}" y="{y0 + 34 - 5 - k * 4}" width="6" height="{5 + k * 4}" rx="2" fill="#fff"/>' for k in range(4)))
    # padlock
    ly = y0 + 88
    o.append(f'<path d="M{cx - 13} {ly} v-10 a13 13 0 0 1 26 0 v10" fill="none" stroke="#fff" stroke-width="5"/><rect x="{cx - 20}" y="{ly}" width="40" height="30" rx="7" fill="#fff"/>')
    # a palindromic clock reads the same mirrored
    cy0, dh = y0 + 240, 118
    dig = []
    for dx in (-168, 168):  # the ones: plain bars
        dig.append(f'M{cx + dx} {cy0 - dh / 2} L{cx + dx} {cy0 + dh / 2}')
    for dx in (-82, 82):  # the zeros: tall rounded ovals
        dig.append(f'M{cx + dx - 30} {cy0 - dh / 2 + 30} A30 30 0 0 1 {cx + dx + 30} {cy0 - dh / 2 + 30} L{cx + dx + 30} {cy0 + dh / 2 - 30} '
                   f'A30 30 0 0 1 {cx + dx - 30} {cy0 + dh / 2 - 30} Z')
    o.append(f'<path d="{" ".join(dig)}" fill="none" stroke="{PLUM}" stroke-opacity="0.25" stroke-width="24" stroke-linecap="round" transform="translate(0 5)"/>')
    o.append(f'<path d="{" ".join(dig)}" fill="none" stroke="#ffffff" stroke-width="22" stroke-linecap="round"/>')
    o.append(f'<circle cx="{cx}" cy="{cy0 - 26}" r="12" fill="#fff"/><circle cx="{cx}" cy="{cy0 + 26}" r="12" fill="#fff"/>')
    o.append(f'<path d="M{cx - 120} {y0 + 338} L{cx - 24} {y0 + 338} M{cx + 24} {y0 + 338} L{cx + 120} {y0 + 338}" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    o.append(sparkle(cx, y0 + 338, 14, "#ffffff"))
    # notification: the app's badge and three new posts (the trending pieces)
    ny = y0 + 430
    o.append(f'<g filter="url(#softshadow)"><rect x="{x0 + 34}" y="{ny}" width="{x1 - x0 - 68}" height="236" rx="30" fill="#ffffff" opacity="0.94"/></g>')
    o.append(f'<g filter="url(#softshadow)"><circle cx="{cx}" cy="{ny}" r="34" fill="{CORAL}" stroke="#ffffff" stroke-width="5"/></g>')
    o.append(hanger_icon(cx, ny + 2, 20, "#ffffff"))
    tiles = ((MUSTARD_L, shirt(2), 0.27, 420, 462), (MINT, pants(2), 0.225, 420, 766), (PEACH, shoes(2), 0.42, 420, 982))
    for k, (bg, art, sc, ax, ay) in enumerate(tiles):
        tx = cx + (k - 1) * 136
        ty = ny + 112
        o.append(f'<rect x="{tx - 58}" y="{ty - 58}" width="116" height="116" rx="22" fill="{bg}" stroke="{INK}" stroke-width="3"/>')
        o.append(f'<g transform="translate({tx - ax * sc:.1f} {ty - ay * sc:.1f}) scale({sc})">{art}</g>')
        o.append(heart(tx, ny + 200, 11, CORAL, INK, 2.5))
    # bottom hints
    o.append(f'<rect x="{cx - 70}" y="{y1 - 28}" width="140" height="7" rx="3.5" fill="#ffffff" opacity="0.9"/>')
    return "".join(o)


def hanger_icon(cx, cy, s, col):
    return (f'<path d="M{cx} {cy - s * 0.35} q0 -{s * 0.5} {s * 0.35} -{s * 0.5} q{s * 0.3} 0 {s * 0.3} {s * 0.3} '
            f'M{cx} {cy - s * 0.35} L{cx - s} {cy + s * 0.45} L{cx + s} {cy + s * 0.45} Z" fill="none" stroke="{col}" '
            f'stroke-width="{max(2, s * 0.22):.1f}" stroke-linejoin="round" stroke-linecap="round"/>')


def phone_body():
    x0, y0, x1, y1 = PH["x0"], PH["y0"], PH["x1"], PH["y1"]
    o = []
    # side buttons
    o.append(f'<rect x="{x0 - 8}" y="230" width="16" height="70" rx="6" fill="{LILAC_D}" stroke="{INK}" stroke-width="4"/>')
    o.append(f'<rect x="{x0 - 8}" y="320" width="16" height="70" rx="6" fill="{LILAC_D}" stroke="{INK}" stroke-width="4"/>')
    o.append(f'<rect x="{x1 - 8}" y="270" width="16" height="100" rx="6" fill="{LILAC_D}" stroke="{INK}" stroke-width="4"/>')
    o.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="66" fill="url(#phonecase)" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<rect x="{x0 + 8}" y="{y0 + 8}" width="{x1 - x0 - 16}" height="{y1 - y0 - 16}" rx="58" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.45"/>')
    o.append(f'<rect x="727" y="57" width="538" height="946" rx="54" fill="#2d2238"/>')
    # speaker and camera in the top bezel
    o.append(f'<rect x="966" y="63" width="60" height="7" rx="3.5" fill="#4d3f5a"/><circle cx="1046" cy="66.5" r="4.5" fill="#4d3f5a"/>')
    return "".join(o)


def hand_pictures(locked, cropped):
    o = []
    # fingertips peeking round the right edge (behind the phone body)
    for (fy, fl) in ((600, 44), (700, 50), (800, 46), (892, 36)):
        o.append(f'<g><rect x="{1230}" y="{fy - 40}" width="{fl + 62}" height="80" rx="38" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}"/>'
                 f'<path d="M{1262 + fl - 4} {fy - 26} q14 26 0 52" stroke="{SKIN_SH}" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.7"/></g>')
    o.append(phone_body())
    if locked:
        o.append(lock_screen())
    else:
        o.append('<rect x="742" y="77" width="508" height="906" fill="#000000"/>')  # made transparent afterwards
    # the palm wrapping the lower-left corner of the phone; its edge dives under the
    # thumb's round root (the thumb picture) at (739, 949) and comes out at (840, 1005)
    palm = ("M606 1080 C610 1020 620 960 646 900 C666 852 692 812 716 790 "
            "C734 800 741 880 739 949 L794 969 L840 1005 "
            "C860 1012 880 1020 900 1040 C915 1052 930 1066 936 1080 Z")
    o.append(f'<path d="{palm}" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    o.append(f'<circle cx="{PIVOT[0]}" cy="{PIVOT[1]}" r="50" fill="{SKIN}"/>')
    o.append(f'<path d="M664 1010 C676 950 696 900 720 860" stroke="{SKIN_HI}" stroke-width="14" fill="none" stroke-linecap="round" opacity="0.9"/>')
    o.append(f'<path d="M770 1034 C810 1034 850 1044 884 1062" stroke="{SKIN_SH}" stroke-width="7" fill="none" stroke-linecap="round" opacity="0.7"/>')
    if not cropped:
        # the index finger's tip curling over the phone's lower-left edge
        o.append(f'<path d="M712 700 C726 690 744 700 742 722 L742 770 C740 788 724 792 712 784 Z" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
        o.append(f'<path d="M722 712 C732 708 738 714 737 726 L736 746 C732 750 724 750 722 744 Z" fill="{SKIN_HI}" opacity="0.9"/>')
    # cosy knitted sleeve at the wrist
    o.append(f'<path d="M604 1080 C604 1040 606 1012 624 1000 C700 1010 800 1030 900 1040 C930 1050 950 1064 960 1080 Z" fill="{SLEEVE}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    o.append("".join(f'<path d="M{620 + k * 26} {1008 + k * 3.2} L{612 + k * 27} 1080" stroke="{SLEEVE_D}" stroke-width="4" opacity="0.8"/>' for k in range(12)))
    return "".join(o)


def thumb_picture():
    px, py = PIVOT
    R = 58
    o = []
    top = py - 262
    shaft = f"M{px - 48} {py - 20} L{px - 48} {top} C{px - 48} {py - 346} {px + 48} {py - 346} {px + 48} {top} L{px + 48} {py - 20} Z"
    o.append(f'<path d="{shaft}" fill="{SKIN}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')
    # the root: a round pad at the pivot in the palm's flat skin colour, so that it
    # joins the hand seamlessly at every angle; it covers the shaft's lower outline
    o.append(f'<circle cx="{px}" cy="{py}" r="{R}" fill="{SKIN}"/>')
    o.append(f'<rect x="{px - 45.5}" y="{py - 60}" width="91" height="40" fill="{SKIN}"/>')
    # soft shading along the shaft (flat colour at the root)
    o.append(f'<path d="M{px - 30} {py - 70} L{px - 30} {top + 6}" stroke="{SKIN_HI}" stroke-width="14" stroke-linecap="round" opacity="0.9"/>')
    o.append(f'<path d="M{px + 34} {py - 80} L{px + 34} {top + 10}" stroke="{SKIN_SH}" stroke-width="14" stroke-linecap="round" opacity="0.45"/>')
    # the crease where the thumb folds into the palm (an ink arc on the root's left)
    a0, a1 = math.radians(214), math.radians(160)
    x0, y0 = px + R * math.cos(a0), py + R * math.sin(a0)
    x1, y1 = px + R * math.cos(a1), py + R * math.sin(a1)
    o.append(f'<path d="M{px - 48} {py - 30} L{x0:.1f} {y0:.1f} A{R} {R} 0 0 0 {x1:.1f} {y1:.1f}" fill="none" stroke="{INK}" stroke-width="{SW}" stroke-linecap="round"/>')
    b0, b1 = math.radians(-34), math.radians(22)
    o.append(f'<path d="M{px + 48} {py - 30} L{px + R * math.cos(b0):.1f} {py + R * math.sin(b0):.1f} A{R} {R} 0 0 1 {px + R * math.cos(b1):.1f} {py + R * math.sin(b1):.1f}" fill="none" stroke="{INK}" stroke-width="{SW}" stroke-linecap="round"/>')
    # knuckle creases and nail
    o.append(f'<path d="M{px - 26} {py - 150} Q{px} {py - 140} {px + 26} {py - 150}" stroke="{SKIN_SH}" stroke-width="5" fill="none" stroke-linecap="round"/>')
    o.append(f'<path d="M{px - 18} {py - 138} Q{px} {py - 130} {px + 18} {py - 138}" stroke="{SKIN_SH}" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.7"/>')
    o.append(f'<path d="M{px - 28} {py - 262} C{px - 28} {py - 314} {px + 28} {py - 314} {px + 28} {py - 262} L{px + 26} {py - 236} C{px + 10} {py - 226} {px - 10} {py - 226} {px - 26} {py - 236} Z" '
             f'fill="#fbe1d0" stroke="{SKIN_SH}" stroke-width="4" stroke-linejoin="round"/>')
    o.append(f'<path d="M{px - 16} {py - 276} Q{px - 12} {py - 294} {px + 2} {py - 296}" stroke="#ffffff" stroke-width="5" fill="none" stroke-linecap="round" opacity="0.8"/>')
    return "".join(o)


# ---------------------------------------------------------------- buttons
def pill_button(x, y, w, h, label, grad, size, icon=""):
    r = h / 2
    o = [f'<g filter="url(#shadow)"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#{grad})" stroke="{INK}" stroke-width="6"/></g>']
    o.append(f'<rect x="{x + 16}" y="{y + 10}" width="{w - 32}" height="{h * 0.32:.0f}" rx="{h * 0.16:.0f}" fill="#ffffff" opacity="0.28"/>')
    o.append(outlined_text(x + w / 2 + (30 if icon else 0), y + h / 2 + size * 0.36, label, size, CREAM, INK, 8))
    o.append(icon)
    return "".join(o)


def arrow_button(cx, cy, direction, grad="btncoral", r=40):
    d = 1 if direction == "next" else -1
    o = [f'<g filter="url(#softshadow)"><circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{grad})" stroke="{INK}" stroke-width="5"/></g>']
    o.append(f'<ellipse cx="{cx}" cy="{cy - r * 0.5}" rx="{r * 0.6}" ry="{r * 0.25}" fill="#fff" opacity="0.3"/>')
    a = r * 0.36
    o.append(f'<path d="M{cx - d * a * 0.6} {cy - a} L{cx + d * a * 0.75} {cy} L{cx - d * a * 0.6} {cy + a}" fill="none" stroke="{INK}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>')
    o.append(f'<path d="M{cx - d * a * 0.6} {cy - a} L{cx + d * a * 0.75} {cy} L{cx - d * a * 0.6} {cy + a}" fill="none" stroke="{CREAM}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    return "".join(o)


ROWS = {"Shirt": 450, "Pants": 770, "Shoes": 984}
PREV_X, NEXT_X = 186, 656


# ---------------------------------------------------------------- scenes
def bedroom():
    o = []
    o.append('<rect width="1920" height="1080" fill="url(#wallstripe)"/>')
    o.append('<rect width="1920" height="1080" fill="#ffe3b8" opacity="0.25"/>')
    # window with a morning sky
    o.append(f'<rect x="120" y="110" width="470" height="540" rx="26" fill="{CREAM}" stroke="{INK}" stroke-width="6"/>')
    o.append('<rect x="146" y="136" width="418" height="488" rx="12" fill="url(#morning)"/>')
    o.append('<clipPath id="win"><rect x="146" y="136" width="418" height="488" rx="12"/></clipPath><g clip-path="url(#win)">')
    o.append('<circle cx="420" cy="470" r="90" fill="#fff3c4"/><circle cx="420" cy="470" r="130" fill="#fff3c4" opacity="0.35"/>')
    o.append('<path d="M146 560 C240 520 330 540 420 520 C480 508 530 530 564 520 L564 624 L146 624 Z" fill="#f29b9b" opacity="0.6"/>')
    o.append('<path d="M146 590 C260 560 360 590 564 570 L564 624 L146 624 Z" fill="#d97f95" opacity="0.7"/>')
    for (cx, cy, s) in ((240, 230, 1.0), (470, 280, 0.7)):
        o.append(f'<g transform="translate({cx} {cy}) scale({s})"><ellipse cx="0" cy="0" rx="60" ry="24" fill="#fff" opacity="0.9"/><circle cx="-18" cy="-14" r="26" fill="#fff" opacity="0.9"/><circle cx="18" cy="-20" r="30" fill="#fff" opacity="0.9"/></g>')
    o.append("</g>")
    o.append(f'<path d="M355 136 L355 624 M146 380 L564 380" stroke="{CREAM}" stroke-width="14"/>')
    o.append(f'<rect x="100" y="640" width="510" height="28" rx="10" fill="{CREAM}" stroke="{INK}" stroke-width="6"/>')
    # curtains
    for (x, flip) in ((70, 1), (640, -1)):
        o.append(f'<path d="M{x} 80 L{x + flip * 110} 80 C{x + flip * 80} 300 {x + flip * 130} 500 {x + flip * 60} 760 L{x} 760 Z" fill="{LILAC}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
        o.append(f'<path d="M{x + flip * 40} 100 C{x + flip * 30} 300 {x + flip * 60} 500 {x + flip * 25} 740" stroke="{LILAC_D}" stroke-width="6" fill="none"/>')
    o.append(f'<rect x="50" y="66" width="620" height="20" rx="10" fill="{WOOD_D}" stroke="{INK}" stroke-width="5"/>')
    # plant on the sill
    o.append(f'<path d="M250 640 L262 580 L318 580 L330 640 Z" fill="{CORAL}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    for (dx, dy, rot) in ((-30, -60, -30), (0, -80, 0), (30, -60, 30), (-14, -40, -55), (16, -40, 55)):
        o.append(f'<ellipse cx="{290 + dx}" cy="{580 + dy * 0.6}" rx="14" ry="34" transform="rotate({rot} {290 + dx} {580 + dy * 0.6})" fill="#7cc16b" stroke="{INK}" stroke-width="4"/>')
    # sunbeams across the room
    o.append('<path d="M146 136 L900 1080 L1300 1080 L564 136 Z" fill="#fff7d6" opacity="0.22"/>')
    o.append('<path d="M355 136 L1150 1080 L1250 1080 L460 136 Z" fill="#fffbe8" opacity="0.18"/>')
    # floor and rug
    o.append(f'<rect x="0" y="880" width="1920" height="200" fill="{WOOD}"/>')
    o.append(f'<path d="M0 880 L1920 880" stroke="{INK}" stroke-width="6"/>')
    o.append("".join(f'<path d="M{x} 884 L{x - 60} 1080" stroke="{WOOD_D}" stroke-width="4"/>' for x in range(120, 1920, 180)))
    o.append(f'<ellipse cx="600" cy="1000" rx="420" ry="70" fill="{ROSE}" stroke="{INK}" stroke-width="5"/>')
    o.append(f'<ellipse cx="600" cy="1000" rx="360" ry="52" fill="none" stroke="#ffffff" stroke-width="5" stroke-dasharray="16 14" opacity="0.7"/>')
    # posters / frames on the wall (middle, mostly behind the phone)
    o.append(f'<g transform="rotate(-4 900 260)"><rect x="800" y="160" width="200" height="250" rx="10" fill="{MINT}" stroke="{INK}" stroke-width="6"/>'
             + heart(900, 285, 46, CORAL) + "</g>")
    o.append(f'<rect x="1040" y="200" width="170" height="130" rx="10" fill="{MUSTARD_L}" stroke="{INK}" stroke-width="6"/>'
             + sparkle(1125, 265, 34, CREAM, 1, INK))
    # bed on the right
    o.append(f'<rect x="1300" y="430" width="640" height="300" rx="40" fill="{WOOD_D}" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<rect x="1330" y="460" width="600" height="240" rx="28" fill="{WOOD}" stroke="{INK}" stroke-width="4"/>')
    o.append(f'<ellipse cx="1480" cy="640" rx="130" ry="58" fill="{CREAM}" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<ellipse cx="1730" cy="640" rx="130" ry="58" fill="{PEACH}" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<path d="M1290 700 C1400 670 1700 680 1940 690 L1940 960 L1290 960 C1276 900 1276 760 1290 700 Z" fill="url(#quilt)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    o.append(f'<path d="M1290 700 C1400 670 1700 680 1940 690 L1940 730 C1700 720 1400 714 1286 740 Z" fill="{CREAM}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    o.append(f'<rect x="1296" y="950" width="30" height="60" fill="{WOOD_D}" stroke="{INK}" stroke-width="5"/>')
    # bedside lamp glow
    o.append(f'<circle cx="1660" cy="250" r="170" fill="#fff3c4" opacity="0.35" filter="url(#blur40)"/>')
    o.append(f'<path d="M1600 200 L1720 200 L1750 300 L1570 300 Z" fill="{MUSTARD}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    o.append(f'<path d="M1660 300 L1660 400" stroke="{INK}" stroke-width="8"/><ellipse cx="1660" cy="410" rx="50" ry="14" fill="{PLUM}" stroke="{INK}" stroke-width="5"/>')
    # string lights
    o.append('<path d="M0 40 Q480 120 960 40 Q1440 120 1920 40" stroke="#7a6a58" stroke-width="3" fill="none"/>')
    for i in range(1, 16):
        t = i / 16
        x = 1920 * t
        u = (t * 2) % 1
        y = 40 + 80 * 2 * u * (1 - u) * 2 * 0.5 * 2
        col = (CORAL, MUSTARD_L, TEAL_L, ROSE)[i % 4]
        o.append(f'<circle cx="{x:.0f}" cy="{y + 10:.0f}" r="9" fill="{col}" stroke="{INK}" stroke-width="3"/><circle cx="{x:.0f}" cy="{y + 10:.0f}" r="22" fill="{col}" opacity="0.25"/>')
    # dust motes in the light
    for (x, y, r) in ((700, 420, 8), (980, 700, 10), (620, 620, 6), (1120, 520, 7), (860, 880, 9)):
        o.append(sparkle(x, y, r * 2, "#fffbe8", 0.8))
    return "".join(o)


def boutique(with_figure=True):
    o = []
    o.append('<rect width="1920" height="1080" fill="url(#wallflower)"/>')
    # the alcove behind the figure
    o.append(f'<path d="M120 1040 L120 330 A300 300 0 0 1 720 330 L720 1040 Z" fill="#ffe9dc"/>')
    o.append(f'<ellipse cx="420" cy="330" rx="300" ry="260" fill="url(#spot)" opacity="0.8"/>')
    # floor
    o.append(f'<rect x="0" y="900" width="1920" height="180" fill="{WOOD}"/>')
    o.append(f'<path d="M0 900 L1920 900" stroke="{INK}" stroke-width="6"/>')
    o.append("".join(f'<path d="M{x} 904 L{x - 80} 1080" stroke="{WOOD_D}" stroke-width="4"/>' for x in range(100, 2000, 160)))
    # round stage under the figure
    o.append(f'<ellipse cx="420" cy="1012" rx="250" ry="46" fill="{ROSE}" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<ellipse cx="420" cy="1004" rx="210" ry="30" fill="#fbc3cf"/>')
    # shop sign
    o.append(f'<g filter="url(#shadow)"><rect x="820" y="70" width="440" height="120" rx="60" fill="{PLUM}" stroke="{INK}" stroke-width="6"/></g>')
    o.append(outlined_text(1040, 148, "Fit Check", 58, CREAM, INK, 8))
    o.append(sparkle(860, 130, 16, MUSTARD_L) + sparkle(1222, 130, 16, MUSTARD_L))
    # clothes rail with hanging garments
    o.append(f'<path d="M790 300 L1330 300" stroke="{INK}" stroke-width="12" stroke-linecap="round"/><path d="M790 300 L1330 300" stroke="#d9c3a0" stroke-width="6" stroke-linecap="round"/>')
    o.append(f'<path d="M810 300 L810 900 M1310 300 L1310 900" stroke="{INK}" stroke-width="10"/>')
    cols = (CORAL, TEAL_L, MUSTARD, ROSE, LILAC, MINT, "#f08a3c")
    for i, x in enumerate(range(860, 1290, 70)):
        c = cols[i % len(cols)]
        o.append(hanger_icon(x, 320, 22, INK))
        o.append(f'<path d="M{x - 32} 330 L{x + 32} 330 L{x + 40} {560 + (i % 3) * 40} L{x - 40} {560 + (i % 3) * 40} Z" fill="{c}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    # shelf with folded clothes and a plant
    o.append(f'<rect x="830" y="700" width="460" height="200" rx="14" fill="{CREAM}" stroke="{INK}" stroke-width="6"/>')
    for i, c in enumerate((TEAL, MUSTARD, CORAL, LILAC)):
        o.append(f'<rect x="{860 + i * 105}" y="{760 - (i % 2) * 14}" width="90" height="34" rx="8" fill="{c}" stroke="{INK}" stroke-width="4"/>')
        o.append(f'<rect x="{860 + i * 105}" y="{794 - (i % 2) * 14}" width="90" height="34" rx="8" fill="{cols[(i + 3) % 7]}" stroke="{INK}" stroke-width="4"/>')
    # right wall: a framed picture and a soft armchair where the phone rests
    o.append(f'<rect x="1440" y="430" width="330" height="330" rx="160" fill="{MINT}" stroke="{INK}" stroke-width="6" opacity="0.9"/>')
    o.append(f'<path d="M1370 760 C1370 690 1420 660 1480 660 L1740 660 C1800 660 1850 690 1850 760 L1850 960 L1370 960 Z" fill="{TEAL}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    o.append(f'<rect x="1420" y="800" width="380" height="110" rx="40" fill="{TEAL_L}" stroke="{INK}" stroke-width="5"/>')
    o.append(f'<rect x="1400" y="950" width="26" height="70" fill="{WOOD_D}" stroke="{INK}" stroke-width="5"/><rect x="1794" y="950" width="26" height="70" fill="{WOOD_D}" stroke="{INK}" stroke-width="5"/>')
    # hanging lamp
    o.append(f'<path d="M1640 0 L1640 70" stroke="{INK}" stroke-width="5"/><path d="M1590 70 L1690 70 L1710 120 L1570 120 Z" fill="{MUSTARD}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    if with_figure:
        o.append(f'<ellipse cx="{CX}" cy="1006" rx="130" ry="16" fill="{INK}" opacity="0.18"/>')
        o.append(figure("happy"))
    return "".join(o)


def wardrobe_glow():
    o = []
    o.append('<path d="M120 1040 L120 330 A300 300 0 0 1 720 330 L720 1040 Z" fill="none" stroke="#fff6d8" stroke-width="44" opacity="0.5" filter="url(#blur20)"/>')
    o.append(f'<path d="M300 40 L540 40 L640 1000 L200 1000 Z" fill="url(#beam)" opacity="0.35"/>')
    for (x, y, r) in ((230, 200, 22), (612, 150, 28), (650, 300, 14), (200, 560, 16), (640, 620, 18), (250, 860, 14), (600, 900, 20), (170, 300, 12)):
        o.append(f'<circle cx="{x}" cy="{y}" r="{r * 1.8}" fill="#fff6c8" opacity="0.35" filter="url(#blur8)"/>')
        o.append(sparkle(x, y, r, "#fffdf2", 0.95))
    return "".join(o)


def wardrobe_lines():
    o = []
    arch = "M120 1040 L120 330 A300 300 0 0 1 720 330 L720 1040"
    o.append(f'<path d="{arch}" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>')
    o.append(f'<path d="{arch}" fill="none" stroke="{MUSTARD}" stroke-width="5" stroke-linecap="round"/>')
    o.append(f'<path d="M138 1040 L138 330 A282 282 0 0 1 702 330 L702 1040" fill="none" stroke="{INK}" stroke-width="3" stroke-dasharray="2 12" stroke-linecap="round" opacity="0.6"/>')
    # row dividers and labels at the sides
    for y in (640, 890):
        o.append(f'<path d="M146 {y} L246 {y} M594 {y} L694 {y}" stroke="{INK}" stroke-width="4" stroke-dasharray="3 11" stroke-linecap="round"/>')
    for label, y in (("TOP", ROWS["Shirt"]), ("BOTTOM", ROWS["Pants"]), ("SHOES", ROWS["Shoes"])):
        # 20 px letters stay 9 px tall when the scene is letterboxed to 1280x720; the
        # pills sit a little right of the buttons' centre to clear the arch
        ly = y - 57 if label != "SHOES" else y - 55
        lx = PREV_X + 4
        o.append(f'<rect x="{lx - 56}" y="{ly - 23}" width="112" height="32" rx="16" fill="{CREAM}" stroke="{INK}" stroke-width="3"/>')
        o.append(text(lx, ly, label, 20, PLUM, extra='letter-spacing="1"'))
    # crown ornament on the arch
    o.append(heart(420, 34, 16, CORAL, INK, 4))
    return "".join(o)


def feed_post(n):
    w, h = 508, 640
    o = [f'<rect width="{w}" height="{h}" fill="#ffffff"/>']
    users = {1: ("juno.styles", CORAL), 2: ("knit.wit", MUSTARD_D), 3: ("sole.searching", TEAL)}
    name, ring = users[n]
    o.append(f'<circle cx="36" cy="34" r="24" fill="none" stroke="{ring}" stroke-width="4"/><circle cx="36" cy="34" r="18" fill="{PEACH}"/>')
    o.append(f'<circle cx="36" cy="30" r="8" fill="{SKIN}"/><path d="M24 48 Q36 34 48 48" fill="{ring}"/>')
    # no letter under 20 px: still readable when the game is letterboxed to 1280x720
    o.append(text(70, 31, name, 22, INK, anchor="start"))
    o.append(text(70, 56, ("Trend report", "Knit studio", "Street style")[n - 1], 20, INK_SOFT, weight="normal", anchor="start"))
    o.append(f'<circle cx="462" cy="34" r="3.5" fill="{INK}"/><circle cx="474" cy="34" r="3.5" fill="{INK}"/><circle cx="486" cy="34" r="3.5" fill="{INK}"/>')
    # photo
    py0, ph = 68, 400
    o.append(f'<clipPath id="photo{n}"><rect x="0" y="{py0}" width="{w}" height="{ph}"/></clipPath><g clip-path="url(#photo{n})">')
    if n == 1:
        o.append(f'<rect x="0" y="{py0}" width="{w}" height="{ph}" fill="{LILAC}"/>')
        o.append(f'<path d="M120 {py0 + ph} L120 {py0 + 130} A134 134 0 0 1 388 {py0 + 130} L388 {py0 + ph} Z" fill="#e9defa"/>')
        o.append(f'<rect x="0" y="{py0 + 330}" width="{w}" height="70" fill="{PEACH_D}"/>')
        s = 0.41
        o.append(f'<ellipse cx="254" cy="{py0 + 382}" rx="70" ry="9" fill="{INK}" opacity="0.2"/>')
        o.append(f'<g transform="translate({254 - CX * s:.1f} {py0 + 14 - 108 * s:.1f}) scale({s})">{dressed(2, 2, 2, "joy", "#e98aa6")}</g>')
        for (x, y, r) in ((90, py0 + 70, 16), (420, py0 + 110, 20), (400, py0 + 260, 12), (110, py0 + 250, 12)):
            o.append(sparkle(x, y, r, "#ffffff", 0.95))
    elif n == 2:
        o.append(f'<rect x="0" y="{py0}" width="{w}" height="{ph}" fill="{MINT}"/>')
        o.append("".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#9fdcc6"/>' for x in range(20, w, 50) for y in range(py0 + 20, py0 + ph, 50)))
        s = 1.05
        o.append(f'<g transform="translate({254 - CX * s:.1f} {py0 + 200 - 462 * s:.1f}) scale({s})">'
                 f'<path d="M420 300 L420 268 q0 -22 18 -22 q16 0 16 16" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
                 f'{shirt(2)}</g>')
        o.append(f'<g transform="rotate(-8 400 {py0 + 60})"><rect x="340" y="{py0 + 40}" width="140" height="46" rx="23" fill="{CORAL}" stroke="{INK}" stroke-width="4"/>'
                 + text(410, py0 + 71, "NEW IN", 20, CREAM) + "</g>")
    elif n == 3:
        o.append(f'<rect x="0" y="{py0}" width="{w}" height="{ph}" fill="{PEACH}"/>')
        o.append(f'<rect x="0" y="{py0 + 320}" width="{w}" height="80" fill="{WOOD}"/><path d="M0 {py0 + 320} L{w} {py0 + 320}" stroke="{INK}" stroke-width="3"/>')
        s = 0.8
        o.append(f'<ellipse cx="254" cy="{py0 + 372}" rx="120" ry="12" fill="{INK}" opacity="0.15"/>')
        o.append(f'<g transform="translate({254 - CX * s:.1f} {py0 + 200 - 810 * s:.1f}) scale({s})">{dressed(2, 2, 2)}</g>')
        o.append(sparkle(90, py0 + 80, 18, "#ffffff") + sparkle(430, py0 + 130, 14, "#ffffff"))
    o.append("</g>")
    # action row
    ay = py0 + ph + 30
    o.append(heart(30, ay, 15, CORAL, INK, 3.5))
    o.append(f'<path d="M66 {ay - 14} h30 a8 8 0 0 1 8 8 v14 a8 8 0 0 1 -8 8 h-16 l-10 9 v-9 h-4 a8 8 0 0 1 -8 -8 v-14 a8 8 0 0 1 8 -8 Z" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>')
    o.append(f'<path d="M124 {ay - 2} L160 {ay - 16} L148 {ay + 16} L140 {ay + 2} Z" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>')
    o.append(f'<path d="M470 {ay - 16} h22 v34 l-11 -9 l-11 9 Z" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>')
    likes = ("24,518 likes", "9,302 likes", "15,877 likes")[n - 1]
    o.append(text(16, ay + 42, likes, 21, INK, anchor="start"))
    caps = {1: ("this week's look: mustard heart knit,", "teal wide legs, chunky white kicks"),
            2: ("the knit of the season. mustard,", "cosy, little cream heart. obsessed"),
            3: ("teal wide legs + white sneakers", "with a coral stripe = the combo")}
    c1, c2 = caps[n]
    o.append(f'<text x="16" y="{ay + 70}" font-family="{FONT_UI}" font-size="20" fill="{INK}"><tspan font-weight="bold">{name}</tspan> {c1}</text>')
    o.append(text(16, ay + 96, c2, 20, INK, weight="normal", anchor="start"))
    o.append(text(16, ay + 122, ("#fitcheck #trending #thisweekslook", "#fitcheck #knitwear #mustard", "#fitcheck #ootd #sneakers")[n - 1], 20, TEAL_D, anchor="start"))
    return "".join(o), w, h


def good_end():
    o = []
    o.append(f'<rect width="1920" height="1080" fill="#f7c6cf"/>')
    o.append('<radialGradient id="gbg" cx="0.35" cy="0.4" r="0.8"><stop offset="0" stop-color="#fff1d6"/><stop offset="1" stop-color="#f5a6b9"/></radialGradient>')
    o.append('<rect width="1920" height="1080" fill="url(#gbg)"/>')
    # rays
    for k in range(16):
        a = k * math.pi / 8
        x1, y1 = 620 + 1600 * math.cos(a), 520 + 1600 * math.sin(a)
        x2, y2 = 620 + 1600 * math.cos(a + 0.18), 520 + 1600 * math.sin(a + 0.18)
        o.append(f'<path d="M620 520 L{x1:.0f} {y1:.0f} L{x2:.0f} {y2:.0f} Z" fill="#ffffff" opacity="0.16"/>')
    # runway
    o.append(f'<ellipse cx="620" cy="1010" rx="260" ry="50" fill="{MUSTARD_L}" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<ellipse cx="620" cy="1004" rx="220" ry="34" fill="#fff1c0"/>')
    o.append(f'<g transform="translate(200 -4)">{dressed(2, 2, 2, "joy")}</g>')
    # floating hearts and reactions
    for (x, y, s, c) in ((260, 240, 34, CORAL), (170, 520, 24, ROSE), (920, 180, 28, CORAL), (980, 470, 40, CORAL), (860, 720, 22, ROSE), (300, 800, 20, CORAL)):
        o.append(f'<g filter="url(#softshadow)">{heart(x, y, s, c)}</g>')
    o.append(face_bubble(1000, 320, 46, "love") + face_bubble(240, 380, 38, "wow"))
    # confetti
    cols = (CORAL, TEAL, MUSTARD, LILAC_D, "#ffffff")
    import random
    rnd = random.Random(7)
    for i in range(70):
        x, y = rnd.uniform(40, 1880), rnd.uniform(20, 1060)
        if 1060 < x < 1860 and 180 < y < 760 or 420 < x < 820 and 90 < y < 1030:
            continue
        c = cols[i % len(cols)]
        o.append(f'<rect x="{x:.0f}" y="{y:.0f}" width="14" height="26" rx="4" fill="{c}" transform="rotate({rnd.uniform(-60, 60):.0f} {x:.0f} {y:.0f})" opacity="0.9"/>')
    # title card
    o.append(f'<g filter="url(#shadow)"><rect x="1090" y="220" width="740" height="520" rx="50" fill="{CREAM}" stroke="{INK}" stroke-width="7"/></g>')
    o.append(outlined_text(1460, 370, "You nailed", 92, CORAL, INK, 12))
    o.append(outlined_text(1460, 480, "the look!", 92, CORAL, INK, 12))
    o.append(text(1460, 555, "Your fit is this week's #1 trend", 34, PLUM))
    o.append(f'<rect x="1290" y="600" width="340" height="86" rx="43" fill="{CORAL}" stroke="{INK}" stroke-width="6"/>')
    o.append(heart(1350, 643, 24, CREAM, INK, 4))
    o.append(text(1490, 658, "99.9k likes", 36, CREAM))
    o.append(sparkle(1130, 250, 30, MUSTARD, 1, INK) + sparkle(1800, 710, 26, MUSTARD, 1, INK) + sparkle(1790, 260, 18, TEAL_L, 1, INK))
    return "".join(o)


def bad_end():
    o = []
    o.append('<linearGradient id="bbg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#cfd3ea"/><stop offset="1" stop-color="#e8d8ee"/></linearGradient>')
    o.append('<rect width="1920" height="1080" fill="url(#bbg)"/>')
    o.append(f'<path d="M0 900 L1920 900 L1920 1080 L0 1080 Z" fill="#c9b7d8"/><path d="M0 900 L1920 900" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<ellipse cx="620" cy="1010" rx="240" ry="46" fill="#b6a3c8" stroke="{INK}" stroke-width="6"/>')
    o.append(f'<g transform="translate(200 -4)">{dressed(3, 1, 1, "oops")}</g>')
    # a little rain cloud over the head
    o.append(f'<g transform="translate(620 70)"><g filter="url(#softshadow)"><path d="M-110 40 C-130 40 -140 0 -110 -10 C-110 -50 -50 -60 -30 -30 C-10 -70 60 -60 66 -14 C110 -20 120 40 90 40 Z" fill="#9aa3c4" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/></g>'
             + "".join(f'<path d="M{x} 58 q-6 12 0 18 q6 -6 0 -18 Z" fill="{SKY}" stroke="{INK}" stroke-width="3"/>' for x in (-70, -20, 30, 70)) + "</g>")
    # reactions
    o.append(face_bubble(980, 330, 44, "meh") + face_bubble(250, 330, 40, "oops") + face_bubble(940, 640, 34, "wow"))
    # broken heart
    bh = heart_path(230, 700, 44)
    o.append(f'<g filter="url(#softshadow)"><path d="{bh}" fill="{ROSE}" stroke="{INK}" stroke-width="{SW}"/></g>')
    o.append(f'<path d="M230 668 L216 690 L240 706 L222 740" fill="none" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    # title card
    o.append(f'<g filter="url(#shadow)"><rect x="1090" y="220" width="740" height="540" rx="50" fill="{CREAM}" stroke="{INK}" stroke-width="7"/></g>')
    o.append(outlined_text(1460, 370, "Fashion", 92, LILAC, INK, 12))
    o.append(outlined_text(1460, 480, "faux pas...", 92, LILAC, INK, 12))
    o.append(text(1460, 556, "Bold choices! Just not this week's look.", 31, PLUM))
    o.append(text(1460, 600, "Psst: the feed always has a hint.", 31, INK_SOFT, weight="normal"))
    o.append(f'<rect x="1320" y="636" width="280" height="80" rx="40" fill="#b6a3c8" stroke="{INK}" stroke-width="6"/>')
    o.append(heart(1378, 676, 22, CREAM, INK, 4))
    o.append(text(1500, 690, "3 likes", 34, CREAM))
    return "".join(o)


# ---------------------------------------------------------------- interface pictures
# Small pictures, each cropped to its own size, that the game places by code: the
# keyboard/pad focus frame (a nine-slice), the key and pad hints and the volume badge.
# Their letters are 20 px Quicksand (14 px capitals), drawn unscaled.
_advances = {}


def text_width(s, size, weight="bold", font=FONT_UI):
    """Advance width of s in the file fontconfig picks (as rsvg-convert does)."""
    key = (font, weight)
    if key not in _advances:
        from fontTools.ttLib import TTFont
        pattern = f"{font}:weight={'bold' if weight == 'bold' else 'regular'}"
        path = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True, check=True).stdout
        t = TTFont(path)
        _advances[key] = (t.getBestCmap(), t["hmtx"], t["head"].unitsPerEm)
    cmap, hmtx, upm = _advances[key]
    return sum(hmtx[cmap[ord(c)]][0] for c in s) * size / upm


def render_ui(name, body, w, h):
    render(name, body, w, h, out=UI_OUT, svgdir=UI_SVGDIR)
    path = os.path.join(UI_OUT, name + ".png")
    Image.open(path).save(path, optimize=True)


FOCUS_SIZE, FOCUS_CORNER = 128, 48
FOCUS_INSET = 18  # the ring's centre line, from the picture's edge
FOCUS_OUTSET = 28  # the game grows a control's rectangle by this much on each side


def focus_frame():
    """A mustard ring with an ink outline and a soft coral glow outside it. The ring's
    corners (radius 20 about its centre line) end 38 px from the picture's edges, inside
    the 48 px nine-slice corners; the edges between the corners are straight."""
    s, i = FOCUS_SIZE, FOCUS_INSET
    ring = f'x="{i}" y="{i}" width="{s - 2 * i}" height="{s - 2 * i}" rx="20"'
    o = [f'<filter id="focusglow" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="3.5"/></filter>']
    o.append(f'<rect {ring} fill="none" stroke="{CORAL}" stroke-width="18" opacity="0.85" filter="url(#focusglow)"/>')
    o.append(f'<rect {ring} fill="none" stroke="{INK}" stroke-width="12"/>')
    o.append(f'<rect {ring} fill="none" stroke="{MUSTARD}" stroke-width="6"/>')
    o.append(f'<rect x="{i - 1.5}" y="{i - 1.5}" width="{s - 2 * i + 3}" height="{s - 2 * i + 3}" rx="21.5" fill="none" stroke="{MUSTARD_L}" stroke-width="1.5"/>')
    return "".join(o)


def even_edges(name, size, corner):
    """Makes the nine-slice's edge pieces exactly uniform along their length (the blur
    leaves a trace of the corners' curve near them): each takes its middle line."""
    path = os.path.join(UI_OUT, name + ".png")
    im = Image.open(path).convert("RGBA")
    mid = size // 2
    col = im.crop((mid, 0, mid + 1, size))
    row = im.crop((0, mid, size, mid + 1))
    for x in range(corner, size - corner):
        im.paste(col.crop((0, 0, 1, corner)), (x, 0))
        im.paste(col.crop((0, size - corner, 1, size)), (x, size - corner))
    for y in range(corner, size - corner):
        im.paste(row.crop((0, 0, corner, 1)), (0, y))
        im.paste(row.crop((size - corner, 0, size, 1)), (size - corner, y))
    im.paste((0, 0, 0, 0), (corner, corner, size - corner, size - corner))
    im.save(path, optimize=True)


# hints: a cream card with one or two rows of glyphs and plain words
GLYPH = 34  # a keycap's or pad button's height
HINT_PAD_X, HINT_PAD_Y, HINT_ROW_GAP, HINT_GROUP_GAP = 16, 10, 8, 22
UI_MARGIN = (8, 8, 8, 16)  # left, top, right, bottom: room for the soft shadow
PS_BLUE = "#8fb6ea"


def label(x, cy, s, fill=INK, anchor="middle"):
    return text(f"{x:.1f}", f"{cy + 7:.1f}", s, 20, fill, anchor=anchor)


def keycap(x, cy, w, inner):
    top = cy - GLYPH / 2
    return (f'<rect x="{x + 1.5}" y="{top + 1.5}" width="{w - 3}" height="{GLYPH - 3}" rx="8" fill="{PEACH_D}" stroke="{INK}" stroke-width="3"/>'
            f'<rect x="{x + 4}" y="{top + 3.5}" width="{w - 8}" height="{GLYPH - 11}" rx="6" fill="{CREAM}"/>' + inner)


def arrow(cx, cy, direction):
    a = {"up": 0, "right": 90, "down": 180, "left": 270}[direction]
    return (f'<g transform="rotate({a} {cx} {cy})"><path d="M{cx} {cy + 7} L{cx} {cy - 6} M{cx - 6} {cy - 1} L{cx} {cy - 7} L{cx + 6} {cy - 1}" '
            f'fill="none" stroke="{INK}" stroke-width="3.2" stroke-linecap="round" stroke-linejoin="round"/></g>')


def round_button(cx, cy, fill, inner):
    r = GLYPH / 2 - 1.5
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{INK}" stroke-width="3"/>'
            f'<ellipse cx="{cx}" cy="{cy - r * 0.5:.1f}" rx="{r * 0.55:.1f}" ry="{r * 0.22:.1f}" fill="#fff" opacity="0.25"/>' + inner)


def glyph(kind, arg, x, cy):
    """One key or pad control drawn from x, centred on cy; returns (svg, width)."""
    if kind == "key":
        w = max(GLYPH, text_width(arg, 20) + 20)
        return keycap(x, cy, w, label(x + w / 2, cy - 2, arg)), w
    if kind == "arrow":
        return keycap(x, cy, GLYPH, arrow(x + GLYPH / 2, cy - 2, arg)), GLYPH
    cx = x + GLYPH / 2
    if kind == "xbox":  # A green, B red, a cream letter
        return round_button(cx, cy, {"A": TEAL, "B": CORAL}[arg], label(cx, cy, arg, CREAM)), GLYPH
    if kind == "ps":  # dark buttons with coloured symbols
        if arg == "cross":
            mark = f'<path d="M{cx - 6.5} {cy - 6.5} L{cx + 6.5} {cy + 6.5} M{cx + 6.5} {cy - 6.5} L{cx - 6.5} {cy + 6.5}" stroke="{PS_BLUE}" stroke-width="3.6" stroke-linecap="round"/>'
        else:
            mark = f'<circle cx="{cx}" cy="{cy}" r="7.5" fill="none" stroke="{CORAL}" stroke-width="3.4"/>'
        return round_button(cx, cy, PLUM, mark), GLYPH
    if kind == "stick":  # a thumbstick seen from above, L or R on its cap
        r = GLYPH / 2 - 1.5
        return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{INK_SOFT}" stroke="{INK}" stroke-width="3"/>'
                f'<circle cx="{cx}" cy="{cy}" r="{r - 4.5}" fill="{PLUM}"/>' + label(cx, cy, arg, CREAM)), GLYPH
    if kind == "dpad":  # a cross with the arms in use in coral
        k, t = GLYPH / 2 - 1.5, 6.5
        plus = (f"M{cx - t} {cy - k} h{2 * t} v{k - t} h{k - t} v{2 * t} h{t - k} v{k - t} h{-2 * t} v{t - k} "
                f"h{t - k} v{-2 * t} h{k - t} Z")
        arms = (f'<rect x="{cx - t}" y="{cy - k}" width="{2 * t}" height="{2 * k}" fill="{CORAL}"/>' if arg == "v" else
                f'<rect x="{cx - k}" y="{cy - t}" width="{2 * k}" height="{2 * t}" fill="{CORAL}"/>')
        return (f'<clipPath id="dp{arg}"><path d="{plus}"/></clipPath><path d="{plus}" fill="{CREAM}"/>'
                f'<g clip-path="url(#dp{arg})">{arms}</g><circle cx="{cx}" cy="{cy}" r="3" fill="{INK}" opacity="0.5"/>'
                f'<path d="{plus}" fill="none" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'), GLYPH
    raise ValueError(kind)


def hint_card(rows):
    """rows: lists of groups (glyphs, word); returns (svg, width, height) of the cropped picture."""
    ml, mt, mr, mb = UI_MARGIN
    drawn, widths = [], []
    for r, groups in enumerate(rows):
        cy = mt + HINT_PAD_Y + GLYPH / 2 + r * (GLYPH + HINT_ROW_GAP)
        x = ml + HINT_PAD_X
        for g, (glyphs, word) in enumerate(groups):
            if g:
                x += HINT_GROUP_GAP
            for k, (kind, arg) in enumerate(glyphs):
                svg, w = glyph(kind, arg, x + (4 if k else 0), cy)
                drawn.append(svg)
                x += w + (4 if k else 0)
            drawn.append(label(x + 8, cy, word, anchor="start"))
            x += 8 + text_width(word, 20)
        widths.append(x - ml - HINT_PAD_X)
    bw = math.ceil(max(widths)) + 2 * HINT_PAD_X
    bh = 2 * HINT_PAD_Y + len(rows) * GLYPH + (len(rows) - 1) * HINT_ROW_GAP
    card = (f'<g filter="url(#softshadow)"><rect x="{ml}" y="{mt}" width="{bw}" height="{bh}" rx="20" '
            f'fill="{CREAM}" stroke="{INK}" stroke-width="4"/></g>')
    return card + "".join(drawn), ml + bw + mr, mt + bh + mb


def hints():
    """name -> rows, for the opening and the dressing scene, by keys and by pad."""
    up_down = [("arrow", "up"), ("arrow", "down")]
    out = {"hint_keys_opening": [[(up_down, "Scroll"), ([("key", "Enter")], "Get dressed")],
                                 [([("key", "M")], "Music"), ([("key", "N")], "Sounds"),
                                  ([("key", "\u2212"), ("key", "+")], "Volume")]],
           "hint_keys_dressing": [[(up_down, "Choose"), ([("arrow", "left"), ("arrow", "right")], "Change")],
                                  [([("key", "Enter")], "Select"), ([("key", "M")], "Music"), ([("key", "N")], "Sounds")]]}
    for pad, accept, back in (("xbox", "A", "B"), ("ps", "cross", "circle")):
        out[f"hint_pad_{pad}_opening"] = [[([("dpad", "v"), ("stick", "R")], "Scroll")],
                                          [([(pad, accept)], "Get dressed")]]
        out[f"hint_pad_{pad}_dressing"] = [[([("dpad", "v")], "Choose"), ([("dpad", "h")], "Change")],
                                           [([(pad, accept)], "Select"), ([(pad, back)], "Back")]]
    return out


# volume badge: a speaker and ten level slots on a cream pill
BADGE_H = 64
SPEAKER = (8 + 34, 8 + BADGE_H // 2, 24)  # centre x, centre y, radius in the badge picture
SLOT_X0, SLOT_PITCH, SLOT_W, SLOT_H = 80, 24, 18, 32
SLOT_Y = 8 + (BADGE_H - SLOT_H) // 2
STEP_MARGIN = 3  # around a slot in volume_step.png (its outline's half width and more)
MUTED_MARGIN = 4  # around the speaker's circle in volume_muted.png


def speaker_icon(cx, cy, fill, muted):
    body = (f'<path d="M{cx - 12} {cy - 5} h6 l8 -8 v26 l-8 -8 h-6 Z" fill="{CREAM}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>')
    o = [f'<circle cx="{cx}" cy="{cy}" r="{SPEAKER[2]}" fill="{fill}" stroke="{INK}" stroke-width="3"/>', body]
    if muted:
        o.append(f'<path d="M{cx + 5} {cy - 6} l11 12 M{cx + 16} {cy - 6} l-11 12" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
                 f'<path d="M{cx + 5} {cy - 6} l11 12 M{cx + 16} {cy - 6} l-11 12" stroke="{CREAM}" stroke-width="2.6" stroke-linecap="round"/>')
    else:
        o.append(f'<path d="M{cx + 6} {cy - 5} q4 5 0 10 M{cx + 10} {cy - 10} q9 10 0 20" fill="none" stroke="{CREAM}" stroke-width="2.8" stroke-linecap="round"/>')
    return "".join(o)


def sparkle_icon(cx, cy, fill, muted):
    """The sound effects: a four-pointed sparkle and a small one, in a circle like the speaker's."""
    def star(x, y, r, w):
        return (f'<path d="M{x} {y - r} Q{x + w} {y - w} {x + r} {y} Q{x + w} {y + w} {x} {y + r} '
                f'Q{x - w} {y + w} {x - r} {y} Q{x - w} {y - w} {x} {y - r} Z" fill="{CREAM}" '
                f'stroke="{INK}" stroke-width="2.2" stroke-linejoin="round"/>')
    o = [f'<circle cx="{cx}" cy="{cy}" r="{SPEAKER[2]}" fill="{fill}" stroke="{INK}" stroke-width="3"/>',
         star(cx - 3, cy + 1, 13, 3), star(cx + 9, cy - 9, 6, 1.5)]
    if muted:
        o.append(f'<path d="M{cx - 11} {cy - 11} l22 22" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
                 f'<path d="M{cx - 11} {cy - 11} l22 22" stroke="{CREAM}" stroke-width="2.6" stroke-linecap="round"/>')
    return "".join(o)


def effects_badge(muted):
    """The effects' own badge, a small pill left of the volume badge."""
    ml, mt, mr, mb = UI_MARGIN
    bw = 2 * (SPEAKER[0] - ml)
    o = [f'<g filter="url(#softshadow)"><rect x="{ml}" y="{mt}" width="{bw}" height="{BADGE_H}" rx="{BADGE_H / 2}" fill="{CREAM}" stroke="{INK}" stroke-width="4"/></g>']
    o.append(sparkle_icon(SPEAKER[0], SPEAKER[1], INK_SOFT if muted else TEAL, muted))
    return "".join(o), ml + bw + mr, mt + BADGE_H + mb


def slot(x, y, filled):
    if filled:
        return (f'<rect x="{x}" y="{y}" width="{SLOT_W}" height="{SLOT_H}" rx="6" fill="url(#btnmustard)" stroke="{INK}" stroke-width="2.5"/>'
                f'<rect x="{x + 4}" y="{y + 4}" width="{SLOT_W - 8}" height="6" rx="3" fill="#ffffff" opacity="0.45"/>')
    return f'<rect x="{x}" y="{y}" width="{SLOT_W}" height="{SLOT_H}" rx="6" fill="#efe2f4" stroke="{INK}" stroke-width="2.5"/>'


def volume_badge():
    ml, mt, mr, mb = UI_MARGIN
    bw = SLOT_X0 + 9 * SLOT_PITCH + SLOT_W + 18 - ml
    o = [f'<g filter="url(#softshadow)"><rect x="{ml}" y="{mt}" width="{bw}" height="{BADGE_H}" rx="{BADGE_H / 2}" fill="{CREAM}" stroke="{INK}" stroke-width="4"/></g>']
    o.append(speaker_icon(SPEAKER[0], SPEAKER[1], CORAL, False))
    o.extend(slot(SLOT_X0 + k * SLOT_PITCH, SLOT_Y, False) for k in range(10))
    return "".join(o), ml + bw + mr, mt + BADGE_H + mb


def build_ui(only=()):
    def wanted(name):
        return not only or name in only
    if wanted("focus_frame"):
        render_ui("focus_frame", focus_frame(), FOCUS_SIZE, FOCUS_SIZE)
        even_edges("focus_frame", FOCUS_SIZE, FOCUS_CORNER)
    for name, rows in hints().items():
        if wanted(name):
            render_ui(name, *hint_card(rows))
    if wanted("volume_badge"):
        render_ui("volume_badge", *volume_badge())
    if wanted("volume_step"):
        m = STEP_MARGIN
        render_ui("volume_step", slot(m, m, True), SLOT_W + 2 * m, SLOT_H + 2 * m)
    for muted in (False, True):
        name = "effects_muted" if muted else "effects_badge"
        if wanted(name):
            render_ui(name, *effects_badge(muted))
    if wanted("volume_muted"):
        m, r = MUTED_MARGIN, SPEAKER[2]
        render_ui("volume_muted", speaker_icon(r + m, r + m, INK_SOFT, True), 2 * (r + m), 2 * (r + m))


# ---------------------------------------------------------------- post-processing
def fix_alpha(name, hole=None, opaque_rect=None, full_opaque=False):
    path = os.path.join(OUT, name + ".png")
    im = Image.open(path).convert("RGBA")
    px = im.load()
    if full_opaque:
        bg = Image.new("RGBA", im.size, (255, 255, 255, 255))
        bg.alpha_composite(im)
        im = bg
    if hole:
        x0, y0, x1, y1 = hole
        im.paste((0, 0, 0, 0), (x0, y0, x1, y1))
    if opaque_rect:
        x0, y0, x1, y1 = opaque_rect
        region = im.crop((x0, y0, x1, y1))
        solid = Image.new("RGBA", region.size, (45, 34, 56, 255))
        solid.alpha_composite(region)
        im.paste(solid, (x0, y0))
    im.save(path, optimize=True)


def build(only=()):
    global render
    if only:
        real = render

        def render(name, *a, **k):
            if name in only:
                return real(name, *a, **k)
        _fix = fix_alpha

        def fix_alpha_sel(name, **k):
            if name in only:
                _fix(name, **k)
        globals()["fix_alpha"] = fix_alpha_sel
    render("Scene1_UI_BGR", bedroom())
    fix_alpha("Scene1_UI_BGR", full_opaque=True)
    for locked in (False, True):
        for cropped in (False, True):
            name = "Scene1_UI_Hand" + ("_Cropped" if cropped else "") + ("_Locked" if locked else "")
            render(name, hand_pictures(locked, cropped))
            if locked:
                fix_alpha(name, opaque_rect=(742, 77, 1250, 983))
            else:
                fix_alpha(name, hole=(742, 77, 1248, 983))
    render("Scene1_UI_Thumb", thumb_picture())
    icon = hanger_icon(1462, 862, 24, CREAM)
    render("UI_GetDressed_Button", pill_button(1400, 800, 440, 124, "Get dressed!", "btncoral", 44,
                                               icon=f'<circle cx="1462" cy="862" r="36" fill="{CORAL_D}" stroke="{INK}" stroke-width="4"/>' + icon))
    for n in (1, 2, 3):
        body, w, h = feed_post(n)
        render(f"UI_Post{n}", body, w, h)
        fix_alpha(f"UI_Post{n}", full_opaque=True)
    render("Scene2_UI_BGR", boutique())
    fix_alpha("Scene2_UI_BGR", full_opaque=True)
    for n in (1, 2, 3):
        render(f"Scene2_UI_Shoes{n}", shoes(n))
        render(f"Scene2_UI_Pants{n}", pants(n))
    for n in (1, 2, 3, 4):
        render(f"Scene2_UI_Shirt{n}", shirt(n))
    render("UI_Wardrobe_Glow", wardrobe_glow())
    render("UI_Wardrobe_Lines", wardrobe_lines())
    grads = {"Shirt": "btncoral", "Pants": "btnteal", "Shoes": "btnmustard"}
    for item, y in ROWS.items():
        render(f"UI_Wardrobe_{item}Prev", arrow_button(PREV_X, y, "prev", grads[item]))
        render(f"UI_Wardrobe_{item}Next", arrow_button(NEXT_X, y, "next", grads[item]))
    render("UI_Ready_Button", pill_button(1500, 110, 320, 124, "Ready!", "btnteal", 56,
                                          icon=sparkle(1556, 172, 26, MUSTARD_L, 1, INK)))
    render("Good_End", good_end())
    fix_alpha("Good_End", full_opaque=True)
    render("Bad_End", bad_end())
    fix_alpha("Bad_End", full_opaque=True)
    build_ui(only)


if __name__ == "__main__":
    build(tuple(sys.argv[1:]))
