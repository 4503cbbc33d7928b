#!/usr/bin/python3
"""Shows the banner the way the editor does, at its three sizes.

Each crop is scaled into its strip, the lower half is darkened toward the bottom (transparent
at the middle to 0x47 alpha of 0xFF02070C at the bottom edge) and the strip is set on the
banner ground (0xFF031018) with a margin, one strip under the other. Writes
quillbeat_banner_crops.png to the temporary directory unless another path is given; the preview
is for looking at and does not belong in the repository.

Run with Debian's Python: /usr/bin/python3 tools/pictures/preview_banner_crops.py [out.png]
"""

import os
import sys
import tempfile

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
BANNER = os.path.join(ROOT, "resources", "quillbeat_banner.png")

CROPS = [  # name, (x, y, w, h) in picture pixels, display width
    ("default", (124, 78, 1800, 275), 1140),
    ("narrowest", (235, 78, 1579, 275), 1000),
    ("widest", (0, 101, 2048, 228), 1560),
]
STRIP_H = 174
GROUND = (0x03, 0x10, 0x18)
SHADE = np.array([0x02, 0x07, 0x0C], np.float32)


def strip(src, box, width):
    x, y, w, h = box
    im = src.crop((x, y, x + w, y + h)).resize((width, STRIP_H), Image.LANCZOS).convert("RGB")
    a = np.asarray(im, np.float32)
    t = np.clip((np.arange(STRIP_H, dtype=np.float32) - STRIP_H / 2) / (STRIP_H / 2), 0, 1)
    alpha = (t * 0x47 / 255.0)[:, None, None]
    a = a * (1 - alpha) + SHADE * alpha
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGB")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), "quillbeat_banner_crops.png")
    src = Image.open(BANNER)
    pad = 24
    width = max(c[2] for c in CROPS) + 2 * pad
    height = len(CROPS) * (STRIP_H + pad) + pad
    sheet = Image.new("RGB", (width, height), GROUND)
    y = pad
    for _, box, w in CROPS:
        sheet.paste(strip(src, box, w), (pad, y))
        y += STRIP_H + pad
    sheet.save(out)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
