#!/usr/bin/python3
"""Checks the placement rules of the Fit Check pictures and writes preview
composites of the scenes to /tmp/fitcheck_preview (or the directory given)."""
import math
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
IMG = os.path.normpath(os.path.join(HERE, "..", "..", "img"))
PREVIEW = sys.argv[1] if len(sys.argv) > 1 else "/tmp/fitcheck_preview"

FULL = (1920, 1080)
BUTTONS = ["UI_Wardrobe_ShoesNext", "UI_Wardrobe_ShoesPrev", "UI_Wardrobe_PantsNext",
           "UI_Wardrobe_PantsPrev", "UI_Wardrobe_ShirtNext", "UI_Wardrobe_ShirtPrev", "UI_Ready_Button"]
problems = []


def load(name):
    return Image.open(os.path.join(IMG, name + ".png")).convert("RGBA")


def alpha(name):
    return np.asarray(load(name))[:, :, 3]


def need(cond, msg):
    if not cond:
        problems.append(msg)


def bbox(a, thr=0):
    ys, xs = np.nonzero(a > thr)
    if len(xs) == 0:
        return None
    return (int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1)


names = ["Scene1_UI_BGR", "Scene1_UI_Hand", "Scene1_UI_Hand_Cropped", "Scene1_UI_Hand_Locked",
         "Scene1_UI_Hand_Cropped_Locked", "Scene1_UI_Thumb", "UI_GetDressed_Button", "Scene2_UI_BGR",
         "UI_Wardrobe_Glow", "UI_Wardrobe_Lines", "Good_End", "Bad_End"] + BUTTONS
names += [f"Scene2_UI_{k}{i}" for k, n in (("Shoes", 3), ("Pants", 3), ("Shirt", 4)) for i in range(1, n + 1)]
for n in names:
    need(load(n).size == FULL, f"{n}: size {load(n).size}")
for n in ("Scene1_UI_BGR", "Scene2_UI_BGR", "Good_End", "Bad_End"):
    need(alpha(n).min() == 255, f"{n}: not fully opaque")
post_sizes = []
for i in (1, 2, 3):
    im = load(f"UI_Post{i}")
    post_sizes.append(im.size)
    need(im.size[0] == 508, f"post {i} width {im.size[0]}")
    need(np.asarray(im)[:, :, 3].min() == 255, f"post {i} not opaque")
need(len({s[1] for s in post_sizes}) == 1, f"post heights differ {post_sizes}")
need(sum(s[1] for s in post_sizes) > 906, "posts not taller than the screen")
for n in ("Scene1_UI_Hand", "Scene1_UI_Hand_Cropped"):
    a = alpha(n)
    need(a[77:983, 742:1248].max() == 0, f"{n}: not transparent over the screen")
    need(a[77:983, 1248:1250].min() > 128, f"{n}: x 1248..1249 not bezel")
for n in ("Scene1_UI_Hand_Locked", "Scene1_UI_Hand_Cropped_Locked"):
    need(alpha(n)[77:983, 742:1250].min() == 255, f"{n}: lock screen not opaque")
a = alpha("Scene1_UI_Thumb")
need(a[969, 794] == 255, "thumb pivot not opaque")
need(a[649:671, 794].min() > 128, "thumb tip column not opaque")
need(a[:630].max() == 0, "thumb has pixels above y 630")
solid = {}
for b in BUTTONS:
    s = alpha(b) > 128
    solid[b] = s
    need(not s[420:1030, 1400:1760].any(), f"{b}: inside the parked phone's hitbox")
    need(not s[77:984, 740:1251].any(), f"{b}: over the phone screen")
    need(not s[0, :].any() and not s[:, 0].any(), f"{b}: on the canvas border")
    if b != "UI_Ready_Button":
        box = bbox(s.astype(np.uint8))
        need(box[2] < 735, f"{b}: beyond x 735 {box}")
for i, b in enumerate(BUTTONS):
    for c in BUTTONS[i + 1:]:
        need(not (solid[b] & solid[c]).any(), f"{b} and {c} overlap")
g = alpha("UI_GetDressed_Button") > 128
need(not g[77:984, 742:1251].any(), "get-dressed button over the phone screen")
print("bounding boxes (alpha>128):")
for n in names:
    if n.startswith(("Scene2_UI_S", "Scene2_UI_P", "UI_")):
        print(f"  {n}: {bbox((alpha(n) > 128).astype(np.uint8))}")
size = sum(os.path.getsize(os.path.join(IMG, f)) for f in os.listdir(IMG))
print(f"assets/img total: {size / 1e6:.2f} MB")

# ---------------------------------------------------------------- previews
os.makedirs(PREVIEW, exist_ok=True)


def hand_transform(img, rot_deg, scale, flip, tx):
    """Applies the phone's outer transform to a 1920x1080 picture."""
    hx, hy = 600, 1080
    c, s = math.cos(math.radians(rot_deg)), math.sin(math.radians(rot_deg))
    fx = -1 if flip else 1
    # forward: p -> R*S*F*(p + t - h) + h ; inverse for PIL
    a = np.array([[c, -s], [s, c]]) @ np.diag([scale * fx, scale])
    inv = np.linalg.inv(a)
    # q = a (p + t - h) + h  =>  p = inv (q - h) + h - t
    off = -inv @ np.array([hx, hy]) + np.array([hx - tx, hy])
    return img.transform(FULL, Image.AFFINE, (inv[0, 0], inv[0, 1], off[0], inv[1, 0], inv[1, 1], off[1]),
                         resample=Image.BILINEAR)


def thumb_at(deg):
    t = load("Scene1_UI_Thumb")
    return t.rotate(-deg, resample=Image.BICUBIC, center=(794, 969))


def feed(scroll=0):
    col = Image.new("RGBA", (508, 3 * 640), (255, 255, 255, 255))
    for i in (1, 2, 3):
        col.paste(load(f"UI_Post{i}"), (0, (i - 1) * 640))
    return col.crop((0, scroll, 508, scroll + 906))


def phone_layer(locked, deg, rot=0.0, scale=1.0, flip=False, tx=0, scroll=0):
    layer = Image.new("RGBA", FULL, (0, 0, 0, 0))
    if not locked:
        layer.paste(feed(scroll), (742, 77))
    name = "Scene1_UI_Hand" + ("_Cropped" if deg < 25 else "") + ("_Locked" if locked else "")
    hand = load(name)
    hand.alpha_composite(thumb_at(deg))
    layer.alpha_composite(hand_transform(hand, rot, scale, flip, tx))
    return layer


def save(img, name):
    img.convert("RGB").resize((960, 540), Image.LANCZOS).save(os.path.join(PREVIEW, name + ".png"))


for deg in (0, 25, 45):
    im = load("Scene1_UI_BGR")
    im.alpha_composite(phone_layer(False, deg, scroll=200 if deg == 25 else 0))
    im.alpha_composite(load("UI_GetDressed_Button"))
    save(im, f"opening_thumb{deg}")
im = load("Scene1_UI_BGR")
im.alpha_composite(phone_layer(True, 20, rot=45))
save(im, "opening_start")
im = load("Scene1_UI_BGR")
im.alpha_composite(phone_layer(True, 20, rot=20))
save(im, "opening_swing")


def dressing(outfit, phone_out=False):
    im = load("Scene2_UI_BGR")
    s, p, t = outfit
    for n in (f"Scene2_UI_Shoes{s}", f"Scene2_UI_Pants{p}", f"Scene2_UI_Shirt{t}", "UI_Wardrobe_Glow", "UI_Wardrobe_Lines"):
        im.alpha_composite(load(n))
    for b in BUTTONS[:-1]:
        im.alpha_composite(load(b))
    if phone_out:
        im.alpha_composite(phone_layer(False, 20, flip=True, tx=-790, scroll=300))
    else:
        im.alpha_composite(phone_layer(True, 20, scale=0.65, flip=True, tx=-1900))
    im.alpha_composite(load("UI_Ready_Button"))
    return im


save(dressing((2, 2, 2)), "dressing_good")
save(dressing((1, 1, 1)), "dressing_first")
save(dressing((3, 3, 3), phone_out=True), "dressing_phone_out")
save(dressing((1, 3, 4)), "dressing_mix")
big = dressing((2, 2, 2)).crop((100, 0, 760, 1080))
big.convert("RGB").save(os.path.join(PREVIEW, "dressing_zoom.png"))
row = Image.new("RGBA", (660 * 4, 1080), (255, 255, 255, 255))
for k in range(4):
    im = load("Scene2_UI_BGR")
    for n in (f"Scene2_UI_Shoes{min(k + 1, 3)}", f"Scene2_UI_Pants{min(k + 1, 3)}", f"Scene2_UI_Shirt{k + 1}"):
        im.alpha_composite(load(n))
    row.paste(im.crop((100, 0, 760, 1080)), (660 * k, 0))
row.convert("RGB").resize((1320, 540), Image.LANCZOS).save(os.path.join(PREVIEW, "garments.png"))
posts = Image.new("RGB", (508 * 3 + 40, 640), "white")
for i in (1, 2, 3):
    posts.paste(load(f"UI_Post{i}").convert("RGB"), ((i - 1) * 528, 0))
posts.save(os.path.join(PREVIEW, "posts.png"))
for n in ("Good_End", "Bad_End"):
    save(load(n), n)

# ---------------------------------------------------------------- interface pictures
# The small pictures of assets/ui and where the game draws them in the 1920x1080 scene.
UI = os.path.normpath(os.path.join(HERE, "..", "..", "ui"))
FOCUS_CORNER, FOCUS_OUTSET = 48, 28  # nine-slice corner; the frame's rectangle is the control's grown by this
HINT_OPENING_AT = (16, 952)  # every opening hint: its card's bottom-left 24 px from the scene's corner
HINT_DRESSING_RIGHT, HINT_DRESSING_Y = 1904, 258  # dressing hints: right edge (picture) and top, under Ready
BADGE_AT = (1564, 16)  # the volume badge: its pill 24 px from the top-right corner
STEP_AT, STEP_PITCH = (77, 21), 24  # volume_step.png for slot i at STEP_AT + (i * STEP_PITCH, 0) in the badge
MUTED_AT = (14, 12)  # volume_muted.png in the badge
PARKED_PHONE = (1395, 407, 1760, 1038)  # the parked phone's body, which its focus frame goes round
EFFECTS_AT = (1488, 16)  # effects_badge.png and effects_muted.png, left of the volume badge
UI_NAMES = ["focus_frame", "volume_badge", "volume_step", "volume_muted", "effects_badge", "effects_muted"] + [
    f"hint_{k}_{s}" for k in ("keys", "pad_xbox", "pad_ps") for s in ("opening", "dressing")]


def load_ui(name):
    return Image.open(os.path.join(UI, name + ".png")).convert("RGBA")


need(sorted(os.listdir(UI)) == sorted(n + ".png" for n in UI_NAMES), f"assets/ui holds {sorted(os.listdir(UI))}")
frame = np.asarray(load_ui("focus_frame"))
fs = frame.shape[0]
need(frame.shape[:2] == (128, 128), f"focus frame size {frame.shape}")
c = FOCUS_CORNER
need(frame[c:fs - c, c:fs - c, 3].max() == 0, "focus frame: centre not transparent")
for piece, name in ((frame[:c, c:fs - c], "top"), (frame[fs - c:, c:fs - c], "bottom")):
    need((piece == piece[:, :1]).all(), f"focus frame: {name} edge not uniform along its length")
for piece, name in ((frame[c:fs - c, :c], "left"), (frame[c:fs - c, fs - c:], "right")):
    need((piece == piece[:1, :]).all(), f"focus frame: {name} edge not uniform along its length")
need(frame[:, :, 3].max() == 255, "focus frame: no solid ring")
for n in UI_NAMES:
    need(os.path.getsize(os.path.join(UI, n + ".png")) < 40_000, f"{n}: over 40 kB")


def hint_at(name):
    im = load_ui(name)
    if name.endswith("opening"):
        return im, HINT_OPENING_AT
    return im, (HINT_DRESSING_RIGHT - im.size[0], HINT_DRESSING_Y)


# the hints and the badge stay clear of the buttons, the phone's screen and each other
for name in UI_NAMES:
    if not name.startswith("hint_"):
        continue
    im, (x, y) = hint_at(name)
    need(x >= 0 and y >= 0 and x + im.size[0] <= 1920 and y + im.size[1] <= 1080, f"{name}: outside the scene")
    box = np.zeros((1080, 1920), bool)
    box[y:y + im.size[1], x:x + im.size[0]] = np.asarray(im)[:, :, 3] > 0
    others = ["UI_GetDressed_Button"] if name.endswith("opening") else BUTTONS
    for b in others:
        need(not (box & (alpha(b) > 0)).any(), f"{name} over {b}")
    if name.endswith("opening"):
        need(not box[45:1016, 715:1278].any(), f"{name} over the phone")
    else:
        x0, y0, x1, y1 = PARKED_PHONE
        need(not box[y0 - FOCUS_OUTSET:, x0 - FOCUS_OUTSET:x1 + FOCUS_OUTSET].any(), f"{name} over the parked phone's focus frame")
        need(not box[:234 + FOCUS_OUTSET, 1500 - FOCUS_OUTSET:1820 + FOCUS_OUTSET].any(), f"{name} over the Ready button's focus frame")
        need(not box[45:1016, 713:1276].any(), f"{name} over the phone taken out")
badge = load_ui("volume_badge")
step, muted = load_ui("volume_step"), load_ui("volume_muted")
need(STEP_AT[0] + 9 * STEP_PITCH + step.size[0] <= badge.size[0], "volume slots beyond the badge")
ba = np.asarray(badge)
need(ba[STEP_AT[1] + step.size[1] // 2, STEP_AT[0] + step.size[0] // 2, 3] == 255, "first slot not where volume_step goes")


def nine_slice(canvas, rect):
    """Draws the focus frame the way the game does around rect (x, y, w, h)."""
    x, y, w, h = rect
    x, y, w, h = x - FOCUS_OUTSET, y - FOCUS_OUTSET, w + 2 * FOCUS_OUTSET, h + 2 * FOCUS_OUTSET
    f = load_ui("focus_frame")
    c, s = FOCUS_CORNER, f.size[0]
    m = s - 2 * c
    cols = ((0, c, x, c), (c, m, x + c, w - 2 * c), (s - c, c, x + w - c, c))
    rows = ((0, c, y, c), (c, m, y + c, h - 2 * c), (s - c, c, y + h - c, c))
    for sx, sw, dx, dw in cols:
        for sy, sh, dy, dh in rows:
            piece = f.crop((sx, sy, sx + sw, sy + sh)).resize((dw, dh), Image.NEAREST)
            canvas.alpha_composite(piece, (dx, dy))


def badge_at(canvas, level, is_muted, effects_muted=False):
    b = load_ui("volume_badge")
    for i in range(level):
        b.alpha_composite(step, (STEP_AT[0] + i * STEP_PITCH, STEP_AT[1]))
    if is_muted:
        b.alpha_composite(muted, MUTED_AT)
    canvas.alpha_composite(load_ui("effects_muted" if effects_muted else "effects_badge"), EFFECTS_AT)
    canvas.alpha_composite(b, BADGE_AT)


im = load("Scene1_UI_BGR")
im.alpha_composite(phone_layer(False, 25, scroll=200))
im.alpha_composite(load("UI_GetDressed_Button"))
im.alpha_composite(*hint_at("hint_keys_opening"))
badge_at(im, 5, False)
save(im, "ui_opening_keys")
im.convert("RGB").crop((0, 860, 760, 1080)).save(os.path.join(PREVIEW, "ui_opening_hint_zoom.png"))
for focus, tag in (((146, 370, 550, 160), "row"), ((1500, 110, 320, 124), "ready"), ((1395, 407, 365, 631), "phone")):
    im = dressing((2, 2, 2))
    nine_slice(im, focus)
    im.alpha_composite(*hint_at("hint_pad_xbox_dressing" if tag == "phone" else "hint_keys_dressing"))
    if tag == "ready":
        badge_at(im, 3, True, True)
    save(im, f"ui_dressing_focus_{tag}")
    if tag == "ready":
        im.convert("RGB").crop((1120, 0, 1920, 540)).save(os.path.join(PREVIEW, "ui_dressing_zoom.png"))
im = load("Good_End")
badge_at(im, 10, False)
save(im, "ui_good_end_badge")
sheet = Image.new("RGBA", (900, 560), (255, 246, 234, 255))
y = 10
for k, name in enumerate(n for n in UI_NAMES if n.startswith("hint_")):
    h = load_ui(name)
    sheet.alpha_composite(h, (10 + (k % 2) * 440, 10 + (k // 2) * 130))
for lvl, mu, yy in ((0, False, 410), (7, True, 470)):
    b = load_ui("volume_badge")
    for i in range(lvl):
        b.alpha_composite(step, (STEP_AT[0] + i * STEP_PITCH, STEP_AT[1]))
    if mu:
        b.alpha_composite(muted, MUTED_AT)
    sheet.alpha_composite(b, (10 if lvl == 0 else 450, 400))
sheet.alpha_composite(load_ui("focus_frame"), (10, 490 - 40))
sheet.convert("RGB").save(os.path.join(PREVIEW, "ui_sheet.png"))

if problems:
    print("PROBLEMS:")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print("all placement rules hold")
