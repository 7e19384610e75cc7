#!/usr/bin/env python3
"""Draws the small list and chart images of the application bundle.

Run from anywhere: python3 tools/images/make_images.py [bundle folder]
Only the standard library is used (zlib and struct write the PNG files).
"""
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4


def png_bytes(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def coverage(width, height, inside):
    """Fraction of each pixel inside the shape, by supersampling."""
    n = SUPERSAMPLE
    grid = []
    for y in range(height):
        row = []
        for x in range(width):
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    if inside(x + (sx + 0.5) / n, y + (sy + 0.5) / n):
                        hits += 1
            row.append(hits / (n * n))
        grid.append(row)
    return grid


def in_polygon(points):
    def inside(px, py):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def paint(width, height, inside, colour):
    r, g, b = colour
    return [[(r, g, b, round(255 * c)) for c in row] for row in coverage(width, height, inside)]


def arrow(direction, size=16, colour=(200, 200, 200)):
    near, far, mid = 2.5, size - 2.5, size / 2.0
    tip, base = 3.0, size - 4.0
    shapes = {
        "up": [(mid, tip), (far, base), (near, base)],
        "down": [(near, size - base), (far, size - base), (mid, size - tip)],
        "left": [(tip, mid), (base, near), (base, far)],
        "right": [(size - base, near), (size - tip, mid), (size - base, far)],
    }
    return size, size, paint(size, size, in_polygon(shapes[direction]), colour)


def sort_arrow(up):
    size = 10
    points = [(5, 1.5), (9, 8), (1, 8)] if up else [(1, 2), (9, 2), (5, 8.5)]
    colour = (255, 64, 64) if up else (0, 200, 90)
    return size, size, paint(size, size, in_polygon(points), colour)


def separator():
    width, height = 2, 24
    rows = []
    for y in range(height):
        # Fades out towards both ends.
        fade = min(y + 1, height - y) / (height / 2)
        alpha = round(255 * min(1.0, fade))
        rows.append([(70, 70, 70, alpha), (20, 20, 20, alpha)])
    return width, height, rows


def real_info():
    size = 20
    c = size / 2.0

    def ring(px, py):
        d = ((px - c) ** 2 + (py - c) ** 2) ** 0.5
        return d <= 9.0

    def mark(px, py):
        dot = ((px - c) ** 2 + (py - 5.5) ** 2) ** 0.5 <= 1.6
        stem = abs(px - c) <= 1.4 and 8.5 <= py <= 15.5
        return dot or stem

    disc = coverage(size, size, ring)
    glyph = coverage(size, size, mark)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            a = disc[y][x]
            m = glyph[y][x]
            # White "i" on a blue disc.
            r = round(40 + (255 - 40) * m)
            g = round(110 + (255 - 110) * m)
            b = round(200 + (255 - 200) * m)
            row.append((r, g, b, round(255 * a)))
        rows.append(row)
    return size, size, rows


def inner_back():
    width, height = 4, 64
    top, bottom = (22, 30, 48), (4, 6, 12)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour + (255,)] * width)
    return width, height, rows


def quote_back(width, height, top, bottom, edge):
    """A quote window's background: a vertical gradient with faint rules
    every 24 rows and a lighter edge line on the left."""
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
        if y % 24 == 12:
            colour = [min(255, c + 10) for c in colour]
        row = [tuple(colour) + (255,)] * width
        if edge:
            row[0] = tuple(min(255, c + 40) for c in colour) + (255,)
            row[1] = tuple(min(255, c + 20) for c in colour) + (255,)
        rows.append(row)
    return width, height, rows


def rounded(width, height, radius):
    def inside(px, py):
        cx = min(max(px, radius), width - radius)
        cy = min(max(py, radius), height - radius)
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
    return inside


def switch_track(left, right, edge):
    """The track of an ON/OFF switch: the ON half and the OFF half in their
    colours inside a rounded outline."""
    width, height, radius = 120, 38, 8
    shape = coverage(width, height, rounded(width, height, radius))
    inner = coverage(width, height, lambda px, py: rounded(width - 4, height - 4, radius - 2)(px - 2, py - 2))
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            fill = left if x < width / 2 else right
            m = inner[y][x]
            colour = tuple(round(e + (f - e) * m) for e, f in zip(edge, fill))
            row.append(colour + (round(255 * shape[y][x]),))
        rows.append(row)
    return width, height, rows


def switch_slider():
    """The slider of an ON/OFF switch: a light rounded knob, lighter on top."""
    width, height, radius = 60, 38, 8
    shape = coverage(width, height, rounded(width, height, radius))
    top, bottom = (250, 250, 250), (196, 196, 200)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour + (round(255 * c),) for c in shape[y]])
    return width, height, rows


IMAGES = {
    "QMBReportUp.png": lambda: arrow("up"),
    "QMBReportDown.png": lambda: arrow("down"),
    "QMBReportLeft.png": lambda: arrow("left"),
    "QMBReportRight.png": lambda: arrow("right"),
    "QMBReportSep.png": separator,
    "QMBReportSortUp.png": lambda: sort_arrow(True),
    "QMBReportSortDown.png": lambda: sort_arrow(False),
    "QMBRealInfo.png": real_info,
    "QMBInnerBack.png": inner_back,
    "CUSwitch-A.png": lambda: switch_track((40, 150, 230), (110, 110, 116), (60, 60, 64)),
    "CUSwitch-B.png": switch_slider,
    "CUSwitch-C.png": lambda: switch_track((213, 38, 9), (70, 70, 74), (40, 40, 44)),
    "行情大图背景.png": lambda: quote_back(96, 192, (16, 22, 40), (2, 4, 10), False),
    "行情左边背景.png": lambda: quote_back(48, 192, (20, 26, 44), (4, 6, 14), True),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "bundle")
    os.makedirs(out, exist_ok=True)
    for name, make in IMAGES.items():
        width, height, pixels = make()
        with open(os.path.join(out, name), "wb") as f:
            f.write(png_bytes(width, height, pixels))
        print(f"{name}: {width}x{height}")


if __name__ == "__main__":
    main()
