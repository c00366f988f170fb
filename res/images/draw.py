#!/usr/bin/env python3
"""Draws Miravell's icons and toolbar bitmaps.

Run from anywhere:  python3 res/images/draw.py
The files are written next to this script.  Only the standard library is
used: shapes are signed distance functions, rasterised with a one-pixel box
filter, and the BMP/ICO files are encoded here with struct.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Pixels of this colour are transparent in the 24-bit toolbar bitmaps.
KEY = (255, 0, 255)


# --------------------------------------------------------------------------
# Shapes: functions (x, y) -> signed distance in pixels, negative inside.
# --------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def segment(ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    ll = ex * ex + ey * ey

    def d(x, y):
        px, py = x - ax, y - ay
        t = 0.0 if ll == 0 else max(0.0, min(1.0, (px * ex + py * ey) / ll))
        return math.hypot(px - ex * t, py - ey * t) - r
    return d


def polyline(points, r):
    segs = [segment(a[0], a[1], b[0], b[1], r) for a, b in zip(points, points[1:])]
    return lambda x, y: min(s(x, y) for s in segs)


def polygon(points, r=0.0):
    """Closed polygon; r > 0 rounds it (the points are the inset outline)."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        sign = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = points[i]
            vjx, vjy = points[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            bx, by = wx - ex * t, wy - ey * t
            best = min(best, bx * bx + by * by)
            c1, c2, c3 = y >= viy, y < vjy, ex * wy > ey * wx
            if (c1 and c2 and c3) or not (c1 or c2 or c3):
                sign = -sign
            j = i
        return sign * math.sqrt(best) - r
    return d


def arc_points(cx, cy, radius, a0, a1, steps=32):
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return out


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(f, g):
    return lambda x, y: max(f(x, y), -g(x, y))


def grow(f, r):
    return lambda x, y: f(x, y) - r


def shifted(f, dx, dy=0.0):
    return lambda x, y: f(x - dx, y - dy)


# --------------------------------------------------------------------------
# Colours
# --------------------------------------------------------------------------

def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def muted(c, amount=0.3, darker=0.06):
    grey = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return tuple((v + (grey - v) * amount) * (1 - darker) for v in c)


def vivid(c, amount=0.15, lighter=0.08):
    grey = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    out = []
    for v in c:
        v = v + (v - grey) * amount
        v = v + (255 - v) * lighter
        out.append(max(0.0, min(255.0, v)))
    return tuple(out)


def vertical(top, bottom, y0, y1):
    """Colour that runs from top at y0 to bottom at y1."""
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return mix(top, bottom, t)
    return c


# --------------------------------------------------------------------------
# Canvas: premultiplied RGBA in floats.
# --------------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, shape, colour, aa=True, opacity=1.0):
        for y in range(self.h):
            for x in range(self.w):
                d = shape(x + 0.5, y + 0.5)
                if aa:
                    cov = max(0.0, min(1.0, 0.5 - d))
                else:
                    cov = 1.0 if d <= 0 else 0.0
                if cov <= 0.0:
                    continue
                c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                a = cov * opacity
                p = self.px[y * self.w + x]
                for i in range(3):
                    p[i] = c[i] / 255.0 * a + p[i] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def rgba(self):
        """Rows of (r, g, b, a) bytes, top row first, straight alpha."""
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0.0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((_byte(r / a), _byte(g / a), _byte(b / a), _byte(a)))
            rows.append(row)
        return rows

    def opaque(self, threshold=0.5):
        """Rows of (r, g, b) or None for transparent.

        A pixel at least half covered takes the picture's own colour (no
        blending with what lies behind), so a hard-edged silhouette never
        picks up a fringe of the background."""
        return [[(p[0], p[1], p[2]) if p[3] >= threshold * 255 else None for p in row]
                for row in self.rgba()]


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


# --------------------------------------------------------------------------
# Palettes
# --------------------------------------------------------------------------

def nearest(palette, c):
    best, best_d = 0, None
    for i, p in enumerate(palette):
        d = 3 * (p[0] - c[0]) ** 2 + 4 * (p[1] - c[1]) ** 2 + 2 * (p[2] - c[2]) ** 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def adaptive_palette(rows, size):
    """Palette of at most `size` colours for the opaque pixels in rows.

    Colours are grouped on their top bits, taking as many bits as still fit,
    and each group is represented by its mean colour."""
    colours = [c for row in rows for c in row if c is not None]
    for bits in range(8, 0, -1):
        groups = {}
        for c in colours:
            key = tuple(v >> (8 - bits) for v in c)
            groups.setdefault(key, []).append(c)
        if len(groups) <= size:
            break
    palette = []
    for key in sorted(groups):
        members = groups[key]
        palette.append(tuple(int(round(sum(m[i] for m in members) / len(members)))
                             for i in range(3)))
    return palette


def indexed(rows, palette, transparent_index=0):
    cache = {}
    out = []
    for row in rows:
        r = []
        for c in row:
            if c is None:
                r.append(transparent_index)
                continue
            if c not in cache:
                cache[c] = nearest(palette, c)
            r.append(cache[c])
        out.append(r)
    return out


# --------------------------------------------------------------------------
# Encoders
# --------------------------------------------------------------------------

def _stride(w, bpp):
    return ((w * bpp + 31) // 32) * 4


def pack_rows(rows, bpp):
    """Bottom-up DIB pixel data.  Rows hold palette indices for bpp <= 8,
    (r, g, b) for 24 and (r, g, b, a) for 32."""
    w = len(rows[0])
    stride = _stride(w, bpp)
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bpp == 1 or bpp == 4:
            per = 8 // bpp
            for i in range(0, w, per):
                v = 0
                for k in range(per):
                    idx = row[i + k] if i + k < w else 0
                    v |= idx << (8 - bpp * (k + 1))
                line.append(v)
        elif bpp == 8:
            line.extend(row)
        elif bpp == 24:
            for r, g, b in row:
                line.extend((b, g, r))
        elif bpp == 32:
            for r, g, b, a in row:
                line.extend((b, g, r, a))
        else:
            raise ValueError(bpp)
        line.extend(b"\0" * (stride - len(line)))
        out.extend(line)
    return bytes(out)


def info_header(w, h, bpp, image_size, colours_used=0):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, image_size,
                       2835, 2835, colours_used, 0)


def palette_bytes(palette, bpp):
    entries = list(palette) + [(0, 0, 0)] * ((1 << bpp) - len(palette))
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in entries)


def write_bmp(path, rows, bpp, palette=None):
    w, h = len(rows[0]), len(rows)
    pixels = pack_rows(rows, bpp)
    table = palette_bytes(palette, bpp) if bpp <= 8 else b""
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info_header(w, h, bpp, len(pixels)) + table + pixels)


def icon_entry(rgba_rows, bpp, palette=None):
    """One ICO image: (w, h, bpp, colour count, data).  rgba_rows are
    (r, g, b, a); for palette images a pixel is drawn when a >= 128."""
    w, h = len(rgba_rows[0]), len(rgba_rows)
    mask = [[0 if p[3] >= 128 else 1 for p in row] for row in rgba_rows]
    if bpp == 32:
        xor = pack_rows([[p if p[3] else (0, 0, 0, 0) for p in row] for row in rgba_rows], 32)
        table = b""
        mask = [[0 if p[3] else 1 for p in row] for row in rgba_rows]
    else:
        opaque = [[None if m else p[:3] for p, m in zip(row, mrow)]
                  for row, mrow in zip(rgba_rows, mask)]
        if palette is None:
            palette = [(0, 0, 0)] + adaptive_palette(opaque, (1 << bpp) - 1)
        xor = pack_rows(indexed(opaque, palette, 0), bpp)
        table = palette_bytes(palette, bpp)
    and_mask = pack_rows(mask, 1)
    data = info_header(w, 2 * h, bpp, len(xor) + len(and_mask)) + table + xor + and_mask
    colours = (1 << bpp) if bpp < 8 else 0
    return (w, h, bpp, colours, data)


def write_ico(path, entries):
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for w, h, bpp, colours, data in entries:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bpp,
                           len(data), offset)
        offset += len(data)
    for entry in entries:
        out += entry[4]
    with open(path, "wb") as f:
        f.write(out)


# --------------------------------------------------------------------------
# The application icon: a record dot over a waveform.
# --------------------------------------------------------------------------

RED = (222, 44, 44)
RED_DARK = (150, 22, 26)
TEAL = (0, 168, 178)
TEAL_DARK = (0, 104, 124)


def draw_app_icon(s):
    cv = Canvas(s, s)
    small = s <= 16
    # Waveform bars across the icon, on whole pixels so they stay crisp.
    left, bar_w, gap, heights = {
        48: (1, 4, 3, [0.4, 0.75, 1.0, 0.6, 0.85, 0.5, 0.3]),
        32: (2, 3, 2, [0.45, 0.8, 1.0, 0.6, 0.85, 0.45]),
        16: (1, 2, 1, [0.45, 0.8, 1.0, 0.65, 0.4]),
    }[s]
    mid = round(s * 0.42)
    amp = s * 0.38
    bars = []
    for i, hgt in enumerate(heights):
        x0 = left + i * (bar_w + gap)
        half = max(round(amp * hgt), bar_w / 2)
        bars.append(box(x0, mid - half, x0 + bar_w, mid + half, bar_w / 2 if not small else 0.5))
    # The record dot sits in front, in the lower right, cut out of the bars
    # with a clear gap so that it reads on any background.
    if small:
        # A 9-pixel disc centred on a pixel, so the hard-edged copy is round.
        dr, dcx, dcy = 4.6, 11.5, 11.5
    else:
        dr = s * 0.27
        dcx = dcy = s - dr - s * 0.03
    gap = max(1.0, s * 0.05)
    wave = subtract(union(*bars), circle(dcx, dcy, dr + gap))
    cv.paint(wave, vertical(TEAL, TEAL_DARK, mid - amp, mid + amp))
    rim = max(1.0, s / 32)
    cv.paint(circle(dcx, dcy, dr), RED_DARK)
    cv.paint(circle(dcx, dcy, dr - rim), vertical((238, 76, 70), RED, dcy - dr, dcy + dr))
    if not small:
        cv.paint(circle(dcx - dr * 0.3, dcy - dr * 0.32, dr * 0.28), (255, 255, 255), opacity=0.35)
    return cv


# --------------------------------------------------------------------------
# The second icon: a sound file (a page with a waveform).
# --------------------------------------------------------------------------

PAGE = (250, 250, 248)
PAGE_EDGE = (96, 100, 112)
FOLD = (206, 210, 218)
WAVE = (28, 104, 200)

# Sixteen colours for the 4-bit image.
FILE_PALETTE = [
    (0, 0, 0), (255, 255, 255), PAGE, PAGE_EDGE, FOLD, WAVE,
    (130, 170, 225), (190, 210, 238), (60, 130, 210), (150, 154, 164),
    (176, 180, 190), (228, 230, 234), (64, 68, 80), (20, 70, 150),
    (120, 124, 136), (236, 240, 248),
]


def draw_file_icon(s):
    cv = Canvas(s, s)
    k = s / 32.0
    x0, y0, x1, y1 = 6 * k, 2 * k, 26 * k, 30 * k
    f = 8 * k  # size of the folded corner
    outline = 1.0
    page = polygon([(x0, y0), (x1 - f, y0), (x1, y0 + f), (x1, y1), (x0, y1)])
    cv.paint(page, PAGE_EDGE)
    cv.paint(grow(page, -outline), PAGE)
    fold = polygon([(x1 - f, y0), (x1 - f, y0 + f), (x1, y0 + f)])
    cv.paint(fold, PAGE_EDGE)
    cv.paint(grow(fold, -outline), FOLD)
    # A short burst of waveform across the page.
    mid = 18.5 * k
    left, right = x0 + 2 * k, x1 - 2 * k
    pts = []
    steps = 60
    cycles = 3.0 if s >= 32 else 2.0
    for i in range(steps + 1):
        t = i / steps
        env = math.sin(math.pi * t) ** 1.5
        y = mid - 7.0 * k * env * math.sin(2 * math.pi * cycles * t)
        pts.append((left + (right - left) * t, y))
    cv.paint(polyline(pts, max(0.8, 1.05 * k)), WAVE)
    return cv


# --------------------------------------------------------------------------
# Toolbar buttons, each in a 24 x 24 cell with a 2-pixel margin.
# --------------------------------------------------------------------------

BUTTON_COLOURS = {
    "disk": (52, 92, 170), "disk_dark": (28, 52, 110),
    "metal": (204, 210, 220), "label": (246, 246, 244), "line": (150, 160, 180),
    "red": (222, 44, 44), "red_dark": (150, 22, 26),
    "stop": (78, 84, 98), "stop_dark": (40, 44, 54),
    "green": (46, 168, 72), "green_dark": (22, 106, 42),
    "blue": (44, 116, 210), "blue_dark": (24, 68, 140),
    "white": (255, 255, 255),
}


def _outlined(cv, shape, fill, edge, aa, width=1.0):
    cv.paint(shape, edge, aa)
    cv.paint(grow(shape, -width), fill, aa)


def _fill(c, hot, base_y0=3.0, base_y1=21.0):
    """Hot buttons are lit from the top; normal ones are flat."""
    if not hot:
        return c
    return vertical(mix(c, (255, 255, 255), 0.28), c, base_y0, base_y1 - 4)


def button_save(cv, ox, col, aa, hot):
    body = shifted(polygon([(4, 4), (17.5, 4), (20, 6.5), (20, 20), (4, 20)], 1.0), ox)
    _outlined(cv, body, _fill(col["disk"], hot), col["disk_dark"], aa)
    cv.paint(shifted(box(7.5, 3.5, 16.5, 10), ox), col["metal"], aa)
    cv.paint(shifted(box(13, 5, 15, 8.5), ox), col["disk_dark"], aa)
    cv.paint(shifted(box(6.5, 13, 17.5, 20), ox), col["label"], aa)
    cv.paint(shifted(box(8, 15, 16, 16), ox), col["line"], aa)
    cv.paint(shifted(box(8, 17.5, 16, 18.5), ox), col["line"], aa)


def button_record(cv, ox, col, aa, hot):
    _outlined(cv, shifted(circle(12, 12, 8.5), ox), _fill(col["red"], hot), col["red_dark"], aa)


def button_stop(cv, ox, col, aa, hot):
    _outlined(cv, shifted(box(5, 5, 19, 19, 1.5), ox), _fill(col["stop"], hot), col["stop_dark"], aa)


def button_play(cv, ox, col, aa, hot):
    tri = shifted(polygon([(7.5, 4.5), (19.5, 12), (7.5, 19.5)], 1.2), ox)
    _outlined(cv, tri, _fill(col["green"], hot), col["green_dark"], aa)


def button_pause(cv, ox, col, aa, hot):
    for x0 in (5, 14):
        _outlined(cv, shifted(box(x0, 4, x0 + 5, 20, 1.2), ox),
                  _fill(col["stop"], hot), col["stop_dark"], aa)


def button_help(cv, ox, col, aa, hot):
    _outlined(cv, shifted(circle(12, 12, 9), ox), _fill(col["blue"], hot), col["blue_dark"], aa)
    hook = arc_points(12, 9.6, 3.3, -200, 40, 24)
    hook.append((12.2, 13.2))
    hook.append((12.2, 14.3))
    cv.paint(shifted(polyline(hook, 1.2), ox), col["white"], aa)
    cv.paint(shifted(circle(12.2, 17.3, 1.35), ox), col["white"], aa)


BUTTONS = [button_save, button_record, button_stop, button_play, button_pause, button_help]


def draw_toolbar(col, aa, hot=False):
    cv = Canvas(24 * len(BUTTONS), 24)
    for i, draw in enumerate(BUTTONS):
        draw(cv, 24 * i, col, aa, hot)
    return cv


def keyed_rows(cv):
    rows = []
    for row in cv.opaque():
        out = []
        for c in row:
            if c is None:
                out.append(KEY)
            else:
                assert c != KEY, "the transparent colour turned up inside a picture"
                out.append(c)
        rows.append(out)
    return rows


# The 16-colour toolbar: classic light grey face, hard edges.
FACE = (200, 200, 200)
TOOLBAR_PALETTE = [
    (0, 0, 0), (255, 255, 255), FACE, (128, 128, 128),
    BUTTON_COLOURS["disk"], BUTTON_COLOURS["disk_dark"], BUTTON_COLOURS["metal"],
    BUTTON_COLOURS["label"], BUTTON_COLOURS["line"],
    BUTTON_COLOURS["red"], BUTTON_COLOURS["red_dark"],
    BUTTON_COLOURS["stop"], BUTTON_COLOURS["stop_dark"],
    BUTTON_COLOURS["green"], BUTTON_COLOURS["green_dark"],
    BUTTON_COLOURS["blue"],
]
# blue_dark is close enough to disk_dark to share it in sixteen colours.


def main():
    # Application icon: 8-bit and 32-bit at 48, 32 and 16 pixels.
    app = {s: draw_app_icon(s).rgba() for s in (48, 32, 16)}
    write_ico(os.path.join(HERE, "icon128.ico"),
              [icon_entry(app[s], 8) for s in (48, 32, 16)] +
              [icon_entry(app[s], 32) for s in (48, 32, 16)])

    # Sound file icon: 32 pixels at 4 bits, 16 pixels at 8 bits.
    write_ico(os.path.join(HERE, "icon139.ico"),
              [icon_entry(draw_file_icon(32).rgba(), 4, FILE_PALETTE),
               icon_entry(draw_file_icon(16).rgba(), 8)])

    # 16-colour toolbar on a grey face.
    flat = draw_toolbar(BUTTON_COLOURS, aa=False).opaque()
    rows = [[FACE if c is None else c for c in row] for row in flat]
    write_bmp(os.path.join(HERE, "toolbar135.bmp"),
              indexed(rows, TOOLBAR_PALETTE), 4, TOOLBAR_PALETTE)

    # 24-bit toolbars with a magenta key: muted normal set, lit hot set.
    normal = {k: muted(v) for k, v in BUTTON_COLOURS.items()}
    normal["white"] = (244, 244, 244)
    hot = {k: vivid(v) for k, v in BUTTON_COLOURS.items()}
    hot["white"] = (255, 255, 255)
    write_bmp(os.path.join(HERE, "toolbar_normal137.bmp"),
              keyed_rows(draw_toolbar(normal, aa=True)), 24)
    write_bmp(os.path.join(HERE, "toolbar_hot138.bmp"),
              keyed_rows(draw_toolbar(hot, aa=True, hot=True)), 24)


if __name__ == "__main__":
    main()
