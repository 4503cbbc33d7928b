#!/usr/bin/python3
"""Draws resources/quillbeat_banner.png: the QUILLBEAT wordmark over a quiet space scene.

The editor shows a crop of this picture in a strip 174 px high, so everything that must be
read (the wordmark and the line under it) stays inside x 235..1813, y 101..328, the part that
every editor size shows. The generator checks this before it writes the file.

Run with Debian's Python: /usr/bin/python3 tools/pictures/make_banner.py
"""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import spacepaint as sp  # noqa: E402

W, H = 2048, 430
SAFE_X = (235, 1813)
SAFE_Y = (101, 328)
SAFE_MARGIN = 8
CENTRE_X = 1024

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
WORDMARK = "QUILLBEAT"
TAGLINE = ["NOTE VALUES", "TEMPO", "FREQUENCIES"]

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "resources", "quillbeat_banner.png")


# ---------------------------------------------------------------------------------------------
# Text


def tracked_width(font, text, tracking):
    return sum(font.getlength(c) for c in text) + tracking * (len(text) - 1)


def draw_tracked(draw, x, y, text, font, tracking, fill=255):
    for c in text:
        draw.text((x, y), c, font=font, fill=fill)
        x += font.getlength(c) + tracking
    return x


def text_layers():
    """Returns (wordmark mask, tagline mask, tagline dot mask, rule mask, wordmark cap box)."""
    big = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf"), 112)
    small = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans.ttf"), 25)

    word_tracking = 0.20 * 112
    ww = tracked_width(big, WORDMARK, word_tracking)
    cap_top_offset = big.getbbox("E")[1]          # top of the capitals below the draw origin
    cap_height = big.getbbox("E")[3] - cap_top_offset
    cap_top = 150
    word_x = CENTRE_X - ww / 2.0
    word = Image.new("L", (W, H), 0)
    draw_tracked(ImageDraw.Draw(word), word_x, cap_top - cap_top_offset, WORDMARK, big, word_tracking)

    # The line under it: spaced capitals, separated by small teal dots.
    tag_tracking = 0.34 * 25
    gap = 46.0
    parts_w = [tracked_width(small, p, tag_tracking) for p in TAGLINE]
    total = sum(parts_w) + gap * (len(TAGLINE) - 1)
    tag_cap_off = small.getbbox("E")[1]
    tag_cap_h = small.getbbox("E")[3] - tag_cap_off
    tag_top = cap_top + cap_height + 42
    tag = Image.new("L", (W, H), 0)
    dots = Image.new("L", (W, H), 0)
    td = ImageDraw.Draw(tag)
    dd = ImageDraw.Draw(dots)
    x = CENTRE_X - total / 2.0
    for i, p in enumerate(TAGLINE):
        draw_tracked(td, x, tag_top - tag_cap_off, p, small, tag_tracking)
        x += parts_w[i]
        if i < len(TAGLINE) - 1:
            cx, cy, r = x + gap / 2.0, tag_top + tag_cap_h / 2.0, 2.6
            dd.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
            x += gap

    # Hairline rules either side of the tagline, fading outward.
    rules = np.zeros((H, W), np.float32)
    cy = int(round(tag_top + tag_cap_h / 2.0))
    left_end = CENTRE_X - total / 2.0 - 30
    right_start = CENTRE_X + total / 2.0 + 30
    length = 150.0
    xs = np.arange(W, dtype=np.float32)
    left = np.clip(1.0 - (left_end - xs) / length, 0.0, 1.0) * (xs <= left_end)
    right = np.clip(1.0 - (xs - right_start) / length, 0.0, 1.0) * (xs >= right_start)
    rules[cy, :] = (left + right) ** 1.5

    as_f = lambda im: np.asarray(im, np.float32) / 255.0
    box = (word_x, cap_top, word_x + ww, cap_top + cap_height)
    return as_f(word), as_f(tag), as_f(dots), rules, box


# ---------------------------------------------------------------------------------------------
# Scene


def scene(rng, text_keepout):
    xx, yy = sp.grid(H, W)
    top = sp.lin(0xFF061621)
    bottom = sp.lin(0xFF02080E)
    t = (yy / (H - 1))[..., None]
    img = top * (1 - t) + bottom * t

    # Soft, large nebula clouds: teal on the left, violet on the right, with faint filaments in
    # each. Warped smooth noise gives them texture without looking grainy.
    wx = sp.spectral_noise(H, W, rng, beta=3.6, max_wavelength=800)
    wy = sp.spectral_noise(H, W, rng, beta=3.6, max_wavelength=800)
    soft1 = sp.warped(sp.spectral_noise(H, W, rng, beta=3.2, min_wavelength=28, max_wavelength=900), wx, wy, 70.0)
    soft2 = sp.warped(sp.spectral_noise(H, W, rng, beta=3.2, min_wavelength=28, max_wavelength=900), wy, wx, 70.0)
    # ridged noise gives thin gas filaments
    r1 = 1.0 - np.abs(sp.warped(sp.spectral_noise(H, W, rng, beta=3.0, min_wavelength=18, max_wavelength=600), wx, wy, 90.0))
    r2 = 1.0 - np.abs(sp.warped(sp.spectral_noise(H, W, rng, beta=3.0, min_wavelength=18, max_wavelength=600), wy, wx, 90.0))
    fil1 = sp.smoothstep(-0.8, 1.6, soft1)
    fil2 = sp.smoothstep(-0.8, 1.6, soft2)
    thread1 = np.clip(r1, 0, 1) ** 4 * fil1
    thread2 = np.clip(r2, 0, 1) ** 4 * fil2

    teal_env = sp.radial(xx, yy, 520, 150, 560, 220) + 0.55 * sp.radial(xx, yy, 900, 330, 420, 150)
    violet_env = sp.radial(xx, yy, 1540, 240, 540, 230) + 0.5 * sp.radial(xx, yy, 1180, 80, 380, 130)
    teal = teal_env * (0.15 + 0.85 * fil1 ** 1.5)
    violet = violet_env * (0.15 + 0.85 * fil2 ** 1.5)

    img = img + (0.048 * teal)[..., None] * sp.lin(sp.TEAL) + (0.040 * violet)[..., None] * sp.lin(sp.VIOLET)
    # soft luminous cores so the clouds have depth
    img = img + (0.030 * sp.radial(xx, yy, 560, 170, 300, 120) * (0.5 + 0.5 * fil1))[..., None] * sp.lin(sp.TEAL)
    img = img + (0.026 * sp.radial(xx, yy, 1500, 230, 300, 130) * (0.5 + 0.5 * fil2))[..., None] * sp.lin(sp.VIOLET)
    img = img + (0.036 * teal_env * thread1)[..., None] * sp.lin(sp.MINT)
    img = img + (0.026 * violet_env * thread2)[..., None] * sp.lin(0xFFE9B8FF)

    # Dark dust lanes across the glow.
    dust = sp.smoothstep(0.5, 1.8, sp.warped(sp.spectral_noise(H, W, rng, beta=3.0, min_wavelength=8,
                                                                max_wavelength=500), wx, wy, 50.0))
    img = img * (1.0 - 0.4 * dust)[..., None]

    # Stars: a faint field, thinned out behind the lettering, then a few brighter ones.
    stars = np.zeros_like(img)
    weight = 1.0 - 0.9 * text_keepout
    sp.star_field(stars, rng, 1100, (0.02, 0.55), weight=weight, power=3.0)
    sp.star_field(stars, rng, 90, (0.3, 1.3), sigma_range=(0.6, 0.9), weight=weight, power=2.0)
    bright = [  # x, y, flux, glow
        (318, 122, 6.0, 0.060), (1766, 131, 5.0, 0.050), (1348, 104, 3.0, 0.030),
        (688, 318, 2.4, 0.020), (1905, 286, 3.4, 0.034), (150, 300, 3.0, 0.028),
        (1618, 330, 2.0, 0.018), (905, 96, 2.2, 0.020), (1985, 150, 2.0, 0.018),
    ]
    for x, y, flux, glow in bright:
        c = sp.pick_tint(rng)
        sp.splat(stars, x, y, flux, 0.9, c)
        sp.halo(stars, x, y, glow, 3.5, c, falloff=1.3)
    img = img + stars

    # A planet's limb low in the frame: dark disc hiding the stars, thin atmosphere line.
    pcx, pcy, pr = 1024.0, 2060.0, 1745.0
    d = np.sqrt((xx - pcx) ** 2 + (yy - pcy) ** 2) - pr          # <0 inside the planet
    inside = sp.smoothstep(0.8, -0.8, d)
    ground = sp.lin(0xFF02090F) * (1.0 + 0.6 * sp.smoothstep(-90, 0, d))[..., None]
    img = img * (1 - inside)[..., None] + ground * inside[..., None]
    # light comes from upper left: the limb is brightest there and fades to the right
    lit = np.clip(1.0 - (xx - 450.0) / 1500.0, 0.0, 1.0) ** 1.3
    rim = np.exp(-(d / 1.1) ** 2)
    atmo_in = np.exp(-np.maximum(-d, 0) / 7.0) * inside
    atmo_out = np.exp(-np.maximum(d, 0) / 16.0) * (1 - inside)
    img = img + (0.55 * rim * lit)[..., None] * sp.lin(sp.MINT)
    img = img + (0.10 * atmo_in * lit)[..., None] * sp.lin(sp.TEAL)
    img = img + (0.05 * atmo_out * lit)[..., None] * sp.lin(sp.TEAL)
    img = img + (0.018 * np.exp(-np.maximum(d, 0) / 70.0) * (1 - inside) * lit)[..., None] * sp.lin(sp.TEAL)
    return img


# ---------------------------------------------------------------------------------------------


def lerp3(a, b, t):
    return a * (1 - t)[..., None] + b * t[..., None]


def compose(rng):
    word, tag, dots, rules, (wx0, wy0, wx1, wy1) = text_layers()
    text_any = np.maximum.reduce([word, tag, dots])
    keepout = np.clip(sp.gaussian_blur((text_any > 0).astype(np.float32), 14) * 3.0, 0, 1)

    bg = scene(rng, keepout)

    # Glow around the wordmark, added as light behind it.
    glow = sp.gaussian_blur(word, 5.0) * 0.10 + sp.gaussian_blur(word, 13.0) * 0.07
    lit = bg + glow[..., None] * sp.lin(sp.TEAL)

    # A soft dark bed under the lettering so it reads over the nebula.
    shade = np.clip(sp.gaussian_blur(text_any, 10.0) * 1.4, 0, 1) * 0.35
    lit = lit * (1.0 - shade)[..., None]

    plain = sp.to_display(sp.tone(bg))
    disp = sp.to_display(sp.tone(lit))

    # Wordmark fill: mint at the top of the capitals easing to teal at the baseline.
    _, yy = sp.grid(H, W)
    t = np.clip((yy - wy0) / (wy1 - wy0), 0, 1)
    fill = lerp3(np.array([0.80, 1.0, 0.99], np.float32), sp.MINT, sp.smoothstep(0.0, 0.45, t))
    fill = lerp3(fill, sp.TEAL, sp.smoothstep(0.35, 1.05, t))
    disp = disp * (1 - word)[..., None] + fill * word[..., None]

    disp = disp * (1 - tag)[..., None] + (sp.TEXT_MUTED * 1.06) * tag[..., None]
    disp = disp * (1 - dots)[..., None] + sp.TEAL * dots[..., None]
    rule_a = rules * 0.55
    disp = disp * (1 - rule_a)[..., None] + sp.TEAL * rule_a[..., None]

    # Where does the lettering (glow and rules included) visibly change the picture?
    diff = np.abs(disp - plain).max(axis=-1) * 255.0
    ys, xs = np.nonzero(diff >= 1.0)
    bbox = (int(xs.min()), int(ys.min()), int(xs.max()), int(ys.max()))
    return disp, bbox


def main():
    rng = np.random.default_rng(20240611)
    disp, bbox = compose(rng)
    x0, y0, x1, y1 = bbox
    # Every editor size shows only part of the picture; the lettering must survive all of them.
    assert SAFE_X[0] + SAFE_MARGIN <= x0 and x1 <= SAFE_X[1] - SAFE_MARGIN, f"text box x {x0}..{x1}"
    assert SAFE_Y[0] + SAFE_MARGIN <= y0 and y1 <= SAFE_Y[1] - SAFE_MARGIN, f"text box y {y0}..{y1}"
    rgba = sp.display_to_rgba8(disp, rng)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    sp.save_png(rgba, OUT)
    print(f"wrote {OUT}  text box x {x0}..{x1}, y {y0}..{y1}")


if __name__ == "__main__":
    main()
