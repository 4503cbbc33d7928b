"""Small procedural painting kit shared by Quillbeat's picture generators.

Everything works on float32 numpy arrays holding linear light in 0..1 (values above 1 are
allowed until the final tone curve). All randomness comes from numpy Generators created with
fixed seeds by the callers, so the same script always yields the same bytes.
"""

import numpy as np
from PIL import Image


def hex_rgb(argb):
    """0xAARRGGBB -> float RGB triple in 0..1 (display values)."""
    return np.array([(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF], np.float32) / 255.0


# The Quillbeat palette, as display (sRGB) triples.
MINT = hex_rgb(0xFF70FFF7)
TEAL = hex_rgb(0xFF2BE4DC)
PANEL_DARK = hex_rgb(0xFF0A1822)
VIOLET = hex_rgb(0xFFD477FF)
PANEL_MID = hex_rgb(0xFF10232F)
GRID_LINE = hex_rgb(0xFF213643)
BACKGROUND_DEEP = hex_rgb(0xFF02070C)
TEXT_BRIGHT = hex_rgb(0xFFEEF7FA)
TEXT_MUTED = hex_rgb(0xFF9EAFB8)
AMBER = hex_rgb(0xFFFFC54D)
EDITOR_TOP = hex_rgb(0xFF07141D)
BANNER_GROUND = hex_rgb(0xFF031018)


def to_linear(c):
    c = np.asarray(c, np.float32)
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4).astype(np.float32)


def to_display(c):
    c = np.clip(c, 0.0, None)
    return np.where(c <= 0.0031308, c * 12.92, 1.055 * np.power(c, 1 / 2.4) - 0.055).astype(np.float32)


def lin(argb_or_rgb):
    """Palette colour as a linear-light triple."""
    if isinstance(argb_or_rgb, int):
        argb_or_rgb = hex_rgb(argb_or_rgb)
    return to_linear(argb_or_rgb)


# ---------------------------------------------------------------------------------------------
# Fields: noise, blur, sampling


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def _freq_grid(h, w):
    fy = np.fft.fftfreq(h).astype(np.float32)[:, None]
    fx = np.fft.rfftfreq(w).astype(np.float32)[None, :]
    return fx, fy


def spectral_noise(h, w, rng, beta=2.0, min_wavelength=2.0, max_wavelength=None, pad=64):
    """Isotropic fractal noise by filtering white noise with a 1/f^beta power spectrum.

    beta 2 gives soft clouds, higher values smoother ones. The result has zero mean and unit
    standard deviation. The field is made larger than asked and cropped so it does not tile.
    """
    H, W = h + 2 * pad, w + 2 * pad
    white = rng.standard_normal((H, W)).astype(np.float32)
    spectrum = np.fft.rfft2(white)
    fx, fy = _freq_grid(H, W)
    f = np.sqrt(fx * fx + fy * fy)
    f[0, 0] = 1.0
    amp = f ** (-beta / 2.0)
    if max_wavelength is not None:
        lo = 1.0 / max_wavelength
        amp *= 1.0 - np.exp(-((f / lo) ** 2))
    hi = 1.0 / min_wavelength
    amp *= np.exp(-((f / hi) ** 2))
    amp[0, 0] = 0.0
    field = np.fft.irfft2(spectrum * amp, s=(H, W)).astype(np.float32)[pad:pad + h, pad:pad + w]
    field -= field.mean()
    field /= field.std() + 1e-12
    return field


def gaussian_blur(a, sigma):
    """Gaussian blur of a 2-D array (or each channel of an H x W x C array), edges mirrored."""
    if sigma <= 0:
        return a.copy()
    if a.ndim == 3:
        return np.stack([gaussian_blur(a[..., c], sigma) for c in range(a.shape[2])], axis=-1)
    h, w = a.shape
    pad = int(min(3.5 * sigma + 2, max(h, w)))
    p = np.pad(a, ((min(pad, h - 1), min(pad, h - 1)), (min(pad, w - 1), min(pad, w - 1))), mode="reflect")
    H, W = p.shape
    fx, fy = _freq_grid(H, W)
    g = np.exp(-2.0 * (np.pi * sigma) ** 2 * (fx * fx + fy * fy)).astype(np.float32)
    out = np.fft.irfft2(np.fft.rfft2(p) * g, s=(H, W)).astype(np.float32)
    py, px = min(pad, h - 1), min(pad, w - 1)
    return out[py:py + h, px:px + w]


def sample_bilinear(field, x, y):
    """Sample a 2-D field at float coordinates (clamped at the borders)."""
    h, w = field.shape
    x = np.clip(x, 0.0, w - 1.001)
    y = np.clip(y, 0.0, h - 1.001)
    x0 = np.floor(x).astype(np.int32)
    y0 = np.floor(y).astype(np.int32)
    fx = (x - x0).astype(np.float32)
    fy = (y - y0).astype(np.float32)
    a = field[y0, x0]
    b = field[y0, x0 + 1]
    c = field[y0 + 1, x0]
    d = field[y0 + 1, x0 + 1]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def warped(field, wx, wy, amount):
    """Domain warp: sample `field` displaced by two other fields scaled by `amount` pixels."""
    h, w = field.shape
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    return sample_bilinear(field, xx + amount * wx, yy + amount * wy)


def grid(h, w):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    return xx, yy


def radial(xx, yy, cx, cy, rx, ry=None, power=2.0):
    """exp(-(r)^power) falloff around a centre with radii rx, ry."""
    ry = rx if ry is None else ry
    r2 = ((xx - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2
    return np.exp(-(r2 ** (power / 2.0))).astype(np.float32)


# ---------------------------------------------------------------------------------------------
# Stars and galaxies


STAR_TINTS = None


def star_tints():
    """Star colours in linear light: mostly near white, some cool, a few warm."""
    global STAR_TINTS
    if STAR_TINTS is None:
        STAR_TINTS = [
            (0.55, to_linear(np.array([0.92, 0.97, 1.00], np.float32))),   # white, faintly cool
            (0.18, to_linear(np.array([0.72, 0.94, 1.00], np.float32))),   # teal-blue
            (0.12, to_linear(np.array([1.00, 0.90, 0.74], np.float32))),   # warm
            (0.08, to_linear(np.array([0.86, 0.78, 1.00], np.float32))),   # lilac
            (0.07, to_linear(np.array([1.00, 0.80, 0.56], np.float32))),   # amber
        ]
    return STAR_TINTS


def pick_tint(rng):
    tints = star_tints()
    r = rng.random()
    acc = 0.0
    for p, c in tints:
        acc += p
        if r <= acc:
            return c
    return tints[-1][1]


def _patch(img, ix, iy, ext, x, y):
    """The part of img within `ext` pixels of pixel (ix, iy): its (rows, columns) slices, and the
    offsets of its pixel centres from (x, y) along x and along y. None where none of it is in img."""
    h, w = img.shape[:2]
    x0, x1 = max(ix - ext, 0), min(ix + ext + 1, w)
    y0, y1 = max(iy - ext, 0), min(iy + ext + 1, h)
    if x0 >= x1 or y0 >= y1:
        return None
    xs = np.arange(x0, x1, dtype=np.float32) + 0.5 - x
    ys = np.arange(y0, y1, dtype=np.float32) + 0.5 - y
    return (slice(y0, y1), slice(x0, x1)), xs, ys


def splat(img, x, y, flux, sigma, color, radius=None):
    """Add a small Gaussian point (sub-pixel position) of total brightness `flux` to img."""
    if radius is None:
        radius = int(np.ceil(3.2 * sigma)) + 1
    patch = _patch(img, int(np.floor(x)), int(np.floor(y)), radius, x, y)
    if patch is None:
        return
    region, xs, ys = patch
    k = np.exp(-(ys[:, None] ** 2 + xs[None, :] ** 2) / (2.0 * sigma * sigma))
    k *= flux / (2.0 * np.pi * sigma * sigma)
    img[region] += k[..., None] * color[None, None, :]


def halo(img, x, y, peak, radius, color, falloff=1.6):
    """Add a soft glow whose brightness falls off as 1/(1+(r/radius)^2)^falloff."""
    ext = int(radius * 9)
    patch = _patch(img, int(x), int(y), ext, x, y)
    if patch is None:
        return
    region, xs, ys = patch
    r2 = (ys[:, None] ** 2 + xs[None, :] ** 2) / (radius * radius)
    k = peak / (1.0 + r2) ** falloff
    # fade smoothly to zero at the patch border
    edge = np.clip(1.0 - np.sqrt(ys[:, None] ** 2 + xs[None, :] ** 2) / ext, 0.0, 1.0)
    img[region] += (k * edge * edge)[..., None] * color[None, None, :]


def spikes(img, x, y, length, width, peak, color, angle_deg=0.0, count=4):
    """Diffraction spikes: thin lines fading along their length, crossing at (x, y)."""
    ext = int(length * 1.1) + 2
    patch = _patch(img, int(x), int(y), ext, x, y)
    if patch is None:
        return
    region, xs, ys = patch
    X, Y = np.meshgrid(xs, ys)
    acc = np.zeros_like(X)
    for i in range(count // 2):
        a = np.deg2rad(angle_deg + 180.0 * i / (count // 2))
        u = X * np.cos(a) + Y * np.sin(a)      # along the spike
        v = -X * np.sin(a) + Y * np.cos(a)     # across it
        along = np.clip(1.0 - np.abs(u) / length, 0.0, 1.0) ** 2.2
        across = np.exp(-(v * v) / (2.0 * width * width))
        acc += along * across
    img[region] += (peak * acc)[..., None] * color[None, None, :]


def star_field(img, rng, count, flux_range, sigma_range=(0.55, 0.8), weight=None, power=2.2):
    """Scatter `count` faint stars. Brightness follows a power law (many faint, few bright).

    `weight` (H x W in 0..1) thins the stars out where it is low, e.g. under text or dust.
    """
    h, w = img.shape[:2]
    placed = 0
    lo, hi = flux_range
    while placed < count:
        x = rng.random() * w
        y = rng.random() * h
        u = rng.random()
        if weight is not None and u > weight[min(int(y), h - 1), min(int(x), w - 1)]:
            rng.random()
            rng.random()
            rng.random()
            continue
        t = rng.random() ** power
        flux = lo + (hi - lo) * t
        sigma = sigma_range[0] + (sigma_range[1] - sigma_range[0]) * rng.random()
        splat(img, x, y, flux, sigma, pick_tint(rng))
        placed += 1


def galaxy(img, x, y, size, rng, kind="spiral", tilt_deg=0.0, incl=0.5, brightness=1.0,
           color_core=None, color_arms=None):
    """A small distant galaxy: an elliptical smudge, or a tiny two-armed spiral."""
    ext = int(size * 3.2) + 2
    patch = _patch(img, int(x), int(y), ext, x, y)
    if patch is None:
        return
    region, xs, ys = patch
    X, Y = np.meshgrid(xs, ys)
    a = np.deg2rad(tilt_deg)
    u = X * np.cos(a) + Y * np.sin(a)
    v = (-X * np.sin(a) + Y * np.cos(a)) / max(incl, 0.08)
    r = np.sqrt(u * u + v * v) / size
    theta = np.arctan2(v, u)
    if color_core is None:
        color_core = to_linear(np.array([1.0, 0.93, 0.80], np.float32))
    if color_arms is None:
        color_arms = to_linear(np.array([0.78, 0.88, 1.0], np.float32))
    core = np.exp(-(r / 0.16) ** 2) + 0.35 * np.exp(-(r / 0.45) ** 1.2)
    if kind == "spiral":
        pitch = 0.32 + 0.1 * rng.random()
        phase = rng.random() * 2 * np.pi
        # logarithmic spiral, two arms
        arm_phase = theta - np.log(r + 1e-3) / pitch + phase
        arms = (0.5 + 0.5 * np.cos(2.0 * arm_phase)) ** 3
        disc = np.exp(-r / 0.38) * (0.25 + 0.75 * arms) * smoothstep(0.02, 0.2, r)
        lum = (0.9 * core)[..., None] * color_core + (1.1 * disc)[..., None] * color_arms
    else:
        lum = (np.exp(-(r / 0.5) ** 0.9) + 0.6 * core)[..., None] * color_core
    fade = np.clip(1.0 - np.sqrt(X * X + Y * Y) / ext, 0.0, 1.0)[..., None]
    img[region] += brightness * lum * fade


# ---------------------------------------------------------------------------------------------
# Finishing


def tone(img, shoulder=0.85):
    """Soft highlight roll-off: linear below `shoulder`, easing smoothly toward 1 above it."""
    out = img.copy()
    over = out > shoulder
    s = 1.0 - shoulder
    out[over] = shoulder + s * (1.0 - np.exp(-(out[over] - shoulder) / s))
    return out


def display_to_rgba8(disp, rng, dither=1.0):
    """Display-space float RGB (0..1) -> uint8 RGBA (opaque), with a light triangular dither so
    the dark gradients do not band."""
    d = disp * 255.0
    if dither > 0:
        d = d + dither * (rng.random(d.shape, dtype=np.float32) - rng.random(d.shape, dtype=np.float32))
    rgb = np.clip(np.rint(d), 0, 255).astype(np.uint8)
    alpha = np.full(rgb.shape[:2] + (1,), 255, np.uint8)
    return np.concatenate([rgb, alpha], axis=-1)


def to_rgba8(img_linear, rng, dither=1.0):
    """Linear float RGB -> uint8 RGBA through the highlight roll-off and the sRGB curve."""
    return display_to_rgba8(to_display(tone(img_linear)), rng, dither)


def save_png(rgba8, path):
    Image.fromarray(rgba8, "RGBA").save(path, format="PNG", optimize=True)
