#!/usr/bin/env python3
"""Makes Miravell's launcher icons (PNG) from the application icon.

Run from anywhere:  python3 packaging/icons/draw_icons.py
The 16, 32 and 48 pixel PNGs are the 32-bit images of res/images/icon128.ico,
pixel for pixel, so the launcher shows exactly the window's icon.  The larger
sizes are drawn by res/images/draw.py's shapes and colours with the 48 pixel
layout scaled up.  Only the standard library is used; the output is the same
bytes on every run.
"""

import importlib.util
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
NAME = "example.ostrelin.Miravell.png"
LARGE = (64, 128, 256)

spec = importlib.util.spec_from_file_location("draw", os.path.join(ROOT, "res", "images", "draw.py"))
draw = importlib.util.module_from_spec(spec)
spec.loader.exec_module(draw)


def ico_images(path):
    """The 32-bit images of an ICO file: {size: rows of (r, g, b, a)}, top row first."""
    data = open(path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1, "not an icon file"
    images = {}
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        w, h = w or 256, h or 256
        if bpp != 32:
            continue
        header_size, = struct.unpack_from("<I", data, offset)
        pixels = data[offset + header_size: offset + header_size + w * h * 4]
        rows = []
        for y in range(h - 1, -1, -1):  # stored bottom-up, as BGRA
            row = []
            for x in range(w):
                b, g, r, a = pixels[(y * w + x) * 4: (y * w + x) * 4 + 4]
                row.append((r, g, b, a) if a else (0, 0, 0, 0))
            rows.append(row)
        images[w] = rows
    return images


def draw_large(s):
    """The application icon at a size above 48, laid out as at 48."""
    k = s / 48.0
    cv = draw.Canvas(s, s)
    left, bar_w, gap = 1 * k, 4 * k, 3 * k
    heights = [0.4, 0.75, 1.0, 0.6, 0.85, 0.5, 0.3]
    mid, amp = s * 0.42, s * 0.38
    bars = []
    for i, hgt in enumerate(heights):
        x0 = left + i * (bar_w + gap)
        half = max(amp * hgt, bar_w / 2)
        bars.append(draw.box(x0, mid - half, x0 + bar_w, mid + half, bar_w / 2))
    dr = s * 0.27
    dcx = dcy = s - dr - s * 0.03
    wave = draw.subtract(draw.union(*bars), draw.circle(dcx, dcy, dr + s * 0.05))
    cv.paint(wave, draw.vertical(draw.TEAL, draw.TEAL_DARK, mid - amp, mid + amp))
    cv.paint(draw.circle(dcx, dcy, dr), draw.RED_DARK)
    cv.paint(draw.circle(dcx, dcy, dr - s / 32), draw.vertical((238, 76, 70), draw.RED, dcy - dr, dcy + dr))
    cv.paint(draw.circle(dcx - dr * 0.3, dcy - dr * 0.32, dr * 0.28), (255, 255, 255), opacity=0.35)
    return cv.rgba()


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def main():
    images = ico_images(os.path.join(ROOT, "res", "images", "icon128.ico"))
    assert sorted(images) == [16, 32, 48], "icon 128 should hold 32-bit images at 16, 32 and 48 pixels"
    for s in LARGE:
        images[s] = draw_large(s)
    for s, rows in sorted(images.items()):
        write_png(os.path.join(HERE, "%dx%d" % (s, s), NAME), rows)


if __name__ == "__main__":
    main()
