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


# The nine-slice frame of the quote and information views: a thin lighter
# border with rounded corners around a dark body; styles 2 and 3 differ in
# their top and bottom edges (a blue or a red line inside the border). Every
# edge is as deep as the corners, which all styles share.
FRAME_LINE = (78, 92, 120)
FRAME_BODY = (12, 16, 28)
CORNER = 6


def frame_corner(right, bottom):
    size = CORNER
    cx = 0 if right else size
    cy = 0 if bottom else size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if d > size - 0.5:
                row.append((0, 0, 0, 0))
            elif d > size - 1.8:
                row.append(FRAME_LINE + (255,))
            else:
                row.append(FRAME_BODY + (255,))
        rows.append(row)
    return size, size, rows


def frame_edge(vertical, far):
    """A 4-point edge: the border line on the outer side, body inside."""
    length, depth = 4, CORNER
    rows = []
    if vertical:
        for y in range(length):
            row = []
            for x in range(depth):
                outer = (depth - 1 - x) if far else x
                row.append((FRAME_LINE if outer <= 1 else FRAME_BODY) + (255,))
            rows.append(row)
        return depth, length, rows
    for y in range(depth):
        outer = (depth - 1 - y) if far else y
        rows.append([(FRAME_LINE if outer <= 1 else FRAME_BODY) + (255,)] * length)
    return length, depth, rows


def accent_edge(far, accent):
    """A top (or, far, bottom) edge of the corners' depth with an accent
    line inside the border, so the corners meet it without a gap."""
    depth = CORNER
    rows = []
    for y in range(depth):
        outer = (depth - 1 - y) if far else y
        if outer <= 1:
            colour = FRAME_LINE
        elif outer <= 3:
            colour = accent
        else:
            colour = FRAME_BODY
        rows.append([colour + (255,)] * 4)
    return 4, depth, rows


def frame_center():
    size = 16
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dot = x == 8 and y == 8
            row.append(((28, 34, 52) if dot else FRAME_BODY) + (255,))
        rows.append(row)
    return size, size, rows


def title_background():
    width, height = 8, 44
    top, bottom = (40, 40, 44), (14, 14, 16)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        if y == height - 1:
            colour = (90, 20, 14)
        rows.append([colour + (255,)] * width)
    return width, height, rows


def logo():
    """The home button: a sail over two waves in the firm's red."""
    width, height = 96, 39
    red, white = (213, 38, 9), (245, 245, 245)

    def sail(px, py):
        return in_polygon([(30, 4), (30, 26), (12, 26)])(px, py) or in_polygon([(33, 8), (33, 26), (48, 26)])(px, py)

    def hull(px, py):
        return in_polygon([(8, 28), (54, 28), (48, 33), (14, 33)])(px, py)

    def wave(px, py):
        import math
        base = 36 + 1.2 * math.sin(px / 4.0)
        return base - 1.2 <= py <= base + 0.6 and 6 <= px <= 90

    def bars(px, py):
        # Three rising bars: the quotes.
        return any(x0 <= px <= x0 + 6 and top <= py <= 33 for x0, top in ((60, 22), (70, 14), (80, 6)))

    s_cov = coverage(width, height, lambda x, y: sail(x, y) or hull(x, y))
    w_cov = coverage(width, height, lambda x, y: wave(x, y) or bars(x, y))
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            a, b = s_cov[y][x], w_cov[y][x]
            if a >= b:
                row.append(white + (round(255 * a),))
            else:
                row.append(red + (round(255 * b),))
        rows.append(row)
    return width, height, rows


IMAGES.update({
    "行情左边小图_左上.png": lambda: frame_corner(False, False),
    "行情左边小图_右上.png": lambda: frame_corner(True, False),
    "行情左边小图_左下.png": lambda: frame_corner(False, True),
    "行情左边小图_右下.png": lambda: frame_corner(True, True),
    "行情左边小图_左.png": lambda: frame_edge(True, False),
    "行情左边小图_右.png": lambda: frame_edge(True, True),
    "行情左边小图_上.png": lambda: frame_edge(False, False),
    "行情左边小图_下.png": lambda: frame_edge(False, True),
    "行情右边小图1_上中.png": lambda: accent_edge(False, (60, 110, 190)),
    "行情右边小图1_下中.png": lambda: accent_edge(True, (60, 110, 190)),
    "行情右边小图2_中上边.png": lambda: accent_edge(False, (213, 38, 9)),
    "行情右边小图2_中下边.png": lambda: accent_edge(True, (213, 38, 9)),
    "VQFrameView_Center.png": frame_center,
    "头部背景.png": title_background,
    "logoBack.png": logo,
})


# The left menu panel's splitter and toggle, and the drop-down list's frame,
# arrow, title bar and OK button.
def vertical_gradient(width, height, top, bottom, alpha=255):
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour + (alpha,)] * width)
    return width, height, rows


def splitter(light):
    width, height = 5, 40
    edge, core = ((90, 140, 220), (150, 200, 255)) if light else ((30, 30, 34), (70, 70, 78))
    rows = []
    for _ in range(height):
        rows.append([edge + (255,), core + (255,), core + (255,), core + (255,), edge + (255,)])
    return width, height, rows


def splitter_button():
    width, height = 30, 60
    body = rounded(width + 8, height, 8)

    def tab(px, py):
        return body(px + 8, py)
    tip = in_polygon([(10, 30), (20, 22), (20, 38)])
    grid = coverage(width, height, tab)
    mark = coverage(width, height, tip)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            a, m = grid[y][x], mark[y][x]
            shade = 70 - round(30 * y / height)
            c = tuple(round(shade + (220 - shade) * m) for _ in range(3))
            row.append(c + (round(255 * a),))
        rows.append(row)
    return width, height, rows


def drop_edge():
    """The top edge of the list's frame: a soft shadow fading outwards."""
    width, height = 16, 6
    rows = []
    for y in range(height):
        alpha = round(200 * (y + 1) / height)
        rows.append([(10, 10, 12, alpha)] * width)
    return width, height, rows


def drop_corner():
    size = 6
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = ((size - x - 0.5) ** 2 + (size - y - 0.5) ** 2) ** 0.5
            alpha = round(200 * max(0.0, 1 - d / size))
            row.append((10, 10, 12, alpha))
        rows.append(row)
    return size, size, rows


def drop_arrow():
    width, height = 35, 14
    return width, height, paint(width, height, in_polygon([(17.5, 0.5), (34, 14), (1, 14)]), (225, 225, 225))


def drop_button(part):
    width = {"head": 20, "middle": 8, "foot": 20}[part]
    height = 38
    body = rounded(40, height - 4, 8)

    def inside(px, py):
        if part == "middle":
            return 2 <= py <= height - 2
        x = px if part == "head" else px + 20
        return body(x, py - 2)
    grid = coverage(width, height, inside)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        c = tuple(round(a + (b - a) * t) for a, b in zip((250, 250, 250), (200, 200, 204)))
        rows.append([c + (round(255 * grid[y][x]),) for x in range(width)])
    return width, height, rows


IMAGES.update({
    "QMBMenuSplitter.png": lambda: splitter(False),
    "QMBMenuSplitterHight.png": lambda: splitter(True),
    "QMBMenuSplitterBtn.png": splitter_button,
    "VQDropBGTop.png": drop_edge,
    "VQDropBGTopLeft.png": drop_corner,
    "VQDropBGArrow.png": drop_arrow,
    "VQDropListTitleBG.png": lambda: vertical_gradient(8, 34, (70, 90, 130), (30, 40, 70)),
    "VQDropListButtonBGHead.png": lambda: drop_button("head"),
    "VQDropListButtonBG.png": lambda: drop_button("middle"),
    "VQDropListButtonBGFoot.png": lambda: drop_button("foot"),
})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    import shell_images  # the shell's pictures, drawn with the helpers above
    import make_login_images  # the login screens' pictures
    import chart_images  # the chart screens' pictures
    import stock_page_images  # the single-stock screens' pictures
    import grid_images  # the quote list grid's pictures
    import spacial_images  # the combined-ranking page's pictures
    import search_images  # the stock search page's pictures
    import trade_images  # the trade screens' pictures
    import news_images  # the news centre's pictures and the article page's logo
    import plain_news_images  # the plain news centre's pictures
    import branch_images  # the nearest-branch map's pictures
    import order_images  # the ordering centre's pictures
    import chat_images  # the chat badge's and pop-up's pictures
    IMAGES.update(shell_images.IMAGES)
    IMAGES.update(make_login_images.IMAGES)
    IMAGES.update(chart_images.IMAGES)
    IMAGES.update(stock_page_images.IMAGES)
    IMAGES.update(grid_images.IMAGES)
    IMAGES.update(spacial_images.IMAGES)
    IMAGES.update(search_images.IMAGES)
    IMAGES.update(trade_images.IMAGES)
    IMAGES.update(news_images.IMAGES)
    IMAGES.update(plain_news_images.IMAGES)
    IMAGES.update(branch_images.IMAGES)
    IMAGES.update(order_images.IMAGES)
    IMAGES.update(chat_images.IMAGES)
    write_images(IMAGES)
    news_images.write_files(news_images.FILES)


def write_images(images):
    """Writes the images into the folder of the first argument, else the bundle."""
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "bundle")
    os.makedirs(out, exist_ok=True)
    for name, make in images.items():
        width, height, pixels = make()
        with open(os.path.join(out, name), "wb") as f:
            f.write(png_bytes(width, height, pixels))
        print(f"{name}: {width}x{height}")


if __name__ == "__main__":
    main()
