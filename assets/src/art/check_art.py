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

if problems:
    print("PROBLEMS:")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print("all placement rules hold")
