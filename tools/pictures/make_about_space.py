#!/usr/bin/python3
"""Draws resources/quillbeat_about_space.png, the picture at the top of the About window.

Dark columns of dust rise into a glowing teal and violet nebula. A hot star cluster above and
to the right of the frame lights their heads, so every column has a bright rim on the side that
faces it, warm amber where the light bites into the dust and teal in the haze around it. Faint
stars and a few distant galaxies sit behind; some bright stars with diffraction spikes in front.

Run with Debian's Python: /usr/bin/python3 tools/pictures/make_about_space.py
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import spacepaint as sp  # noqa: E402

W, H = 1376, 768
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "resources", "quillbeat_about_space.png")

# Where the light comes from: a cluster above and right of the frame.
LIGHT = np.array([1130.0, -260.0], np.float32)


# ---------------------------------------------------------------------------------------------
# Dust columns


def sweep_distance(xx, yy, points, radii):
    """Distance (px, negative inside) to the union of discs swept along a path."""
    x0 = int(max(0, np.min(points[:, 0] - radii) - 4))
    x1 = int(min(W, np.max(points[:, 0] + radii) + 4))
    y0 = int(max(0, np.min(points[:, 1] - radii) - 4))
    y1 = int(min(H, np.max(points[:, 1] + radii) + 4))
    d = np.full((H, W), 1e4, np.float32)
    if x0 >= x1 or y0 >= y1:
        return d
    sx, sy = xx[y0:y1, x0:x1], yy[y0:y1, x0:x1]
    best = np.full(sx.shape, 1e4, np.float32)
    for (px, py), r in zip(points, radii):
        np.minimum(best, np.sqrt((sx - px) ** 2 + (sy - py) ** 2) - r, out=best)
    d[y0:y1, x0:x1] = best  # outside the box "far away" is all that matters
    return d


def column(base, top, base_r, head_r, bend=0.0, bulge=0.0, steps=90):
    """Centre line and radius profile of one column, from below the frame up to its head."""
    t = np.linspace(0.0, 1.0, steps, dtype=np.float32)
    bx, by = base
    tx, ty = top
    cx = bx + (tx - bx) * t + bend * np.sin(np.pi * t)
    cy = by + (ty - by) * t
    r = head_r + (base_r - head_r) * (1.0 - t) ** 1.7
    # a swelling just under the top gives the column its heavy head; the last disc rounds it off
    r = r + bulge * np.exp(-((t - 0.9) / 0.07) ** 2)
    cy = cy + head_r  # `top` names the top of the head, not the centre of its last disc
    pts = np.stack([cx, cy], axis=1)
    return pts, r


def smin(a, b, k):
    """Smooth minimum, so that joined shapes melt into each other."""
    h = np.clip(0.5 + 0.5 * (b - a) / k, 0.0, 1.0)
    return b * (1 - h) + a * h - k * h * (1 - h)


def dust_field(rng, xx, yy):
    """Returns (column opacity, bank opacity): the lit columns and the darker foreground bank."""
    cols = [
        # base (x, y), top of head (x, y), base radius, head radius, bend, bulge
        ((372, 880), (472, 156), 158, 46, -34, 16),
        ((268, 880), (236, 428), 84, 27, 14, 7),
        ((806, 880), (846, 322), 120, 36, 24, 10),
        ((1128, 880), (1100, 500), 80, 24, -12, 6),
    ]
    fingers = [  # small globules and fingers breaking off the columns, pointing at the light
        ((548, 318), (596, 262), 15, 9, 0, 0),
        ((894, 452), (940, 398), 12, 8, 0, 0),
        ((214, 566), (182, 520), 14, 8, 0, 0),
        ((1018, 640), (1030, 594), 13, 8, 0, 0),
    ]
    d = np.full((H, W), 1e4, np.float32)
    for base, top, br, hr, bend, bulge in cols:
        pts, r = column(base, top, br, hr, bend, bulge)
        d = smin(d, sweep_distance(xx, yy, pts, r), 26.0)
    for base, top, br, hr, bend, bulge in fingers:
        pts, r = column(base, top, br, hr, bend, bulge, steps=30)
        d = smin(d, sweep_distance(xx, yy, pts, r), 10.0)

    # ragged edges: large lumps plus fine tatters, in pixels
    wx = sp.spectral_noise(H, W, rng, beta=3.2, min_wavelength=20, max_wavelength=400)
    wy = sp.spectral_noise(H, W, rng, beta=3.2, min_wavelength=20, max_wavelength=400)
    lumps = sp.warped(sp.spectral_noise(H, W, rng, beta=3.0, min_wavelength=10, max_wavelength=260), wx, wy, 18.0)
    tatters = sp.warped(sp.spectral_noise(H, W, rng, beta=2.6, min_wavelength=5, max_wavelength=60), wx, wy, 8.0)
    d = d + 13.0 * lumps + 3.5 * tatters

    veil = sp.spectral_noise(H, W, rng, beta=2.6, min_wavelength=4, max_wavelength=200)
    cols_op = sp.smoothstep(4.0, -12.0, d) * np.clip(0.9 + 0.12 * veil, 0.0, 1.0)

    # the bank of dust along the bottom: soft and uneven, in front of the columns' feet
    n1d = sp.gaussian_blur(rng.standard_normal((1, W)).astype(np.float32), 50.0)[0]
    n1d = n1d / (np.abs(n1d).max() + 1e-6)
    bank_top = 700.0 + 26.0 * n1d[None, :] - 30.0 * np.exp(-((xx - 560.0) / 300.0) ** 2)
    bank_d = bank_top - yy + 26.0 * lumps + 8.0 * tatters
    bank_op = sp.smoothstep(10.0, -60.0, bank_d) * np.clip(0.85 + 0.15 * veil, 0.0, 1.0)
    return cols_op, bank_op


def light_dirs(xx, yy):
    dx = LIGHT[0] - xx
    dy = LIGHT[1] - yy
    n = np.sqrt(dx * dx + dy * dy)
    return dx / n, dy / n


def transmission(opacity, lx, ly, xx, yy, reach=70.0, steps=28, density=0.16):
    """How much of the cluster's light reaches each pixel through the dust in front of it."""
    tau = np.zeros_like(opacity)
    ds = reach / steps
    for k in range(1, steps + 1):
        s = k * ds
        tau += sp.sample_bilinear(opacity, xx + lx * s, yy + ly * s) * ds
    return np.exp(-density * tau)


# ---------------------------------------------------------------------------------------------
# Gas


def nebula(rng, xx, yy):
    wx = sp.spectral_noise(H, W, rng, beta=3.8, max_wavelength=900)
    wy = sp.spectral_noise(H, W, rng, beta=3.8, max_wavelength=900)
    billows = sp.warped(sp.spectral_noise(H, W, rng, beta=3.3, min_wavelength=14, max_wavelength=800), wx, wy, 45.0)
    soft = sp.spectral_noise(H, W, rng, beta=3.0, min_wavelength=5, max_wavelength=160)
    ridge = 1.0 - np.abs(sp.warped(sp.spectral_noise(H, W, rng, beta=3.2, min_wavelength=12, max_wavelength=500),
                                   wx, wy, 60.0))
    hue = sp.warped(sp.spectral_noise(H, W, rng, beta=4.0, max_wavelength=1400), wx, wy, 60.0)

    # brightness falls off away from the cluster; the cavity the cluster has blown is bright
    dist = np.sqrt((xx - LIGHT[0]) ** 2 + ((yy - LIGHT[1]) * 1.1) ** 2)
    near = np.exp(-dist / 560.0)
    cavity = sp.radial(xx, yy, 860, 260, 620, 330, power=2.0)
    env = 0.25 + 1.1 * near + 0.8 * cavity

    dens = sp.smoothstep(-1.4, 1.9, billows + 0.18 * soft)
    threads = sp.gaussian_blur(np.clip(ridge, 0, 1) ** 4, 1.5) * sp.smoothstep(-0.6, 1.2, billows)

    # colour: teal-cyan in the lit cavity, violet in the outer gas
    t_violet = sp.smoothstep(0.25, 0.85, 1.0 - 0.9 * np.maximum(near * 1.2, cavity) + 0.22 * hue)
    teal = sp.lin(0xFF2EDDD6)
    violet = sp.lin(sp.VIOLET)
    col = teal[None, None, :] * (1 - t_violet)[..., None] + violet[None, None, :] * t_violet[..., None]
    # violet reads darker than teal at the same level; even them out a little
    col *= (1.0 + 0.35 * t_violet)[..., None]

    gas = (0.074 * env * dens ** 1.3)[..., None] * col
    gas += (0.022 * env * threads)[..., None] * (col * 0.4 + sp.lin(sp.MINT) * 0.6)
    # a broad glow toward the cluster
    gas += (0.085 * near ** 1.6)[..., None] * sp.lin(0xFFA6F7F1)

    # dark lanes of thinner dust drifting across the gas
    lanes = sp.smoothstep(0.5, 1.9, sp.warped(sp.spectral_noise(H, W, rng, beta=3.0, min_wavelength=8,
                                                                max_wavelength=400), wx, wy, 50.0))
    gas *= (1.0 - 0.5 * lanes)[..., None]
    return gas


# ---------------------------------------------------------------------------------------------


def paint():
    rng = np.random.default_rng(1376768)
    xx, yy = sp.grid(H, W)

    # deep background, a little lighter toward the lower middle
    img = np.zeros((H, W, 3), np.float32) + sp.lin(sp.BACKGROUND_DEEP)
    img += (0.004 * sp.radial(xx, yy, 700, 600, 900, 500))[..., None] * sp.lin(sp.PANEL_MID)

    # far away: stars and small galaxies, seen through the gas
    far = np.zeros_like(img)
    sp.star_field(far, rng, 2600, (0.015, 0.35), power=3.6)
    sp.star_field(far, rng, 120, (0.25, 1.0), sigma_range=(0.6, 0.85), power=2.6)
    galaxies = [  # x, y, size, kind, tilt, inclination, brightness
        (132, 118, 14, "spiral", 28, 0.45, 0.12),
        (318, 64, 6, "elliptical", -12, 0.6, 0.08),
        (604, 96, 10, "spiral", -40, 0.3, 0.10),
        (1266, 640, 12, "spiral", 64, 0.55, 0.10),
        (980, 214, 5, "elliptical", 30, 0.5, 0.07),
        (82, 420, 8, "spiral", -70, 0.25, 0.09),
    ]
    for x, y, size, kind, tilt, incl, b in galaxies:
        sp.galaxy(far, x, y, size, rng, kind=kind, tilt_deg=tilt, incl=incl, brightness=b)
    img += far

    gas = nebula(rng, xx, yy)
    img += gas

    cols_op, bank_op = dust_field(rng, xx, yy)
    opacity = 1.0 - (1.0 - cols_op) * (1.0 - bank_op)
    lx, ly = light_dirs(xx, yy)
    # light falls off with distance from the cluster, so the high heads are lit best
    reach = np.exp(-np.sqrt((xx - LIGHT[0]) ** 2 + (yy - LIGHT[1]) ** 2) / 1100.0)
    reach = reach / reach.max()
    shadow_op = cols_op + 0.5 * bank_op
    skin_t = transmission(shadow_op, lx, ly, xx, yy, reach=40.0, steps=20, density=0.22)
    body_t = transmission(shadow_op, lx, ly, xx, yy, reach=160.0, steps=32, density=0.035)

    skin = cols_op * skin_t * reach
    body = opacity * body_t * reach

    # dust in front hides what is behind it
    img *= (1.0 - 0.98 * opacity)[..., None]
    # the dust's own colour: dark cold brown, warmer and lighter toward the lit side
    tex = sp.spectral_noise(H, W, rng, beta=2.4, min_wavelength=3, max_wavelength=160)
    tex2 = sp.spectral_noise(H, W, rng, beta=3.0, min_wavelength=6, max_wavelength=300)
    mottled = np.clip(0.75 + 0.3 * tex + 0.2 * tex2, 0.25, 1.6)
    img += (opacity * 0.006 * mottled)[..., None] * sp.lin(0xFF3A2A3A)
    img += (body * 0.10 * mottled)[..., None] * sp.lin(0xFF8A5A3C)

    # rims: hot amber where the light bites, pale gold at the very edge
    rim_tex = np.clip(0.65 + 0.5 * sp.spectral_noise(H, W, rng, beta=2.2, min_wavelength=3, max_wavelength=80), 0.15, 1.5)
    skin_fine = np.clip(sp.gaussian_blur(skin, 0.7), 0.0, None)
    img += (0.9 * skin_fine ** 0.8 * rim_tex)[..., None] * sp.lin(0xFFE0803A)
    img += (1.8 * skin_fine ** 1.6 * rim_tex)[..., None] * sp.lin(sp.AMBER)
    img += (1.6 * skin_fine ** 3.0 * rim_tex)[..., None] * sp.lin(0xFFFFF0D2)
    # the haze around the rims: evaporating gas glowing in the light
    outside = 1.0 - opacity
    outside_soft = 1.0 - 0.85 * opacity
    img += (0.30 * sp.gaussian_blur(skin, 2.5) * outside)[..., None] * sp.lin(sp.AMBER)
    img += (0.16 * sp.gaussian_blur(skin, 8.0) * outside_soft)[..., None] * sp.lin(0xFFFFE2B0)
    img += (0.16 * sp.gaussian_blur(skin, 22.0) * outside_soft)[..., None] * sp.lin(sp.MINT)
    img += (0.12 * sp.gaussian_blur(skin, 55.0) * outside_soft)[..., None] * sp.lin(sp.TEAL)

    # near stars, in front of the dust
    near_stars = np.zeros_like(img)
    sp.star_field(near_stars, rng, 60, (0.2, 1.4), sigma_range=(0.6, 0.9), power=2.4)
    bright = [  # x, y, flux, spike length, tint
        (1196, 88, 9.0, 70, 0xFFE8FBFF),
        (1296, 196, 5.0, 44, 0xFFBFF6FF),
        (1050, 40, 4.0, 36, 0xFFFFF1DA),
        (702, 128, 3.5, 32, 0xFFE4D6FF),
        (176, 250, 3.2, 30, 0xFFFFE2B5),
        (1010, 712, 2.6, 24, 0xFFD8F2FF),
        (620, 560, 2.2, 20, 0xFFFFFFFF),
    ]
    for x, y, flux, length, tint in bright:
        c = sp.lin(tint)
        sp.splat(near_stars, x, y, flux, 1.0, c)
        sp.halo(near_stars, x, y, 0.05 * flux / 4.0, 4.0, c, falloff=1.25)
        sp.spikes(near_stars, x, y, length, 0.7, 0.11 * flux / 4.0, c, angle_deg=0.0)
        sp.spikes(near_stars, x, y, length * 0.45, 0.6, 0.04 * flux / 4.0, c, angle_deg=45.0)
    img += near_stars

    # gentle vignette, darker at the top where the window's header sits above the picture
    top = sp.smoothstep(-30.0, 170.0, yy)
    vig = 1.0 - 0.35 * sp.smoothstep(0.55, 1.25, np.sqrt(((xx - W / 2) / (W / 2)) ** 2 + ((yy - H / 2) / (H / 2)) ** 2))
    img *= (vig * (0.55 + 0.45 * top))[..., None]
    return img, rng


def main():
    img, rng = paint()
    rgba = sp.to_rgba8(img, rng)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    sp.save_png(rgba, OUT)
    print(f"wrote {OUT}")


if __name__ == "__main__":
    main()
