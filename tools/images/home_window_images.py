"""The home page's news windows: the window frame (corners, edges and the
title bar, tall "1" for the windows with a title row above their segments,
short "2" for the others), the two title logos, the jump button, the report
and product pictures with their arrows and splitter.

Dark charcoal windows with a warm brown title bar. Edges and bars are
narrow strips the views stretch; pictures are drawn at the size they are
shown.

Imported by make_images.py; `python3 home_window_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import in_polygon, rounded  # noqa: E402
from shell_images import box, disc, gradient_rows, minus, painted, plate, polyline, ring, union  # noqa: E402

EDGE = 6
TALL_BAR, SHORT_BAR = 76, 46
BAR_TOP, BAR_BOTTOM = (104, 62, 40), (58, 34, 24)
SEG_TOP, SEG_BOTTOM = (52, 52, 56), (40, 40, 42)
FRAME = (62, 62, 66)
RIM = (112, 86, 62)
GROUND = (40, 40, 40)


def bar_rows(width, height):
    """The title band (36 points) over the band of the segments."""
    title = min(36, height)
    rows = gradient_rows(width, title, BAR_TOP, BAR_BOTTOM)
    if height > title:
        rows += gradient_rows(width, height - title, SEG_TOP, SEG_BOTTOM)
    rows[0] = [RIM + (255,)] * width
    return rows


def title_bar(height):
    return 8, height, bar_rows(8, height)


def top_corner(height, right):
    """The bar's colours in a corner rounded on the outer side."""
    width = EDGE
    rows = bar_rows(width, height)
    shape = rounded(2 * width, 2 * width, width)
    out = []
    for y, row in enumerate(rows):
        line = []
        for x, colour in enumerate(row):
            px = (width - 1 - x) if right else x
            inside = y >= width or shape(px + 0.5, y + 0.5)
            line.append(colour[:3] + (255 if inside else 0,))
        out.append(line)
    for y in range(height):
        edge_x = width - 1 if right else 0
        if out[y][edge_x][3]:
            out[y][edge_x] = RIM + (255,)
    return width, height, out


def bottom_corner(right):
    size = EDGE
    shape = rounded(2 * size, 2 * size, size)
    rows = []
    for y in range(size):
        line = []
        for x in range(size):
            px = (size - 1 - x) if right else x
            py = size - 1 - y
            inside = shape(px + 0.5, py + 0.5)
            line.append(FRAME + (255 if inside else 0,))
        rows.append(line)
    return size, size, rows


def side_line(right):
    rows = []
    for _ in range(8):
        line = [FRAME + (255,)] * EDGE
        line[EDGE - 1 if right else 0] = RIM + (255,)
        rows.append(line)
    return EDGE, 8, rows


def bottom_line():
    rows = [[FRAME + (255,)] * 8 for _ in range(EDGE)]
    rows[-1] = [RIM + (255,)] * 8
    return 8, EDGE, rows


def jump_button():
    chevrons = union(polyline([(16, 6), (21, 10), (16, 14)], 2.0), polyline([(22, 6), (27, 10), (22, 14)], 2.0))
    return plate(40, 20, 5, (150, 96, 60), (104, 62, 40), edge=(70, 40, 26), mark=chevrons)


def logo_holdings():
    """A pie with a slice taken out."""
    import math

    def slice_out(px, py):
        a = math.atan2(py - 10, px - 11)
        return -math.pi / 2 <= a <= 0
    pie = minus(disc(11, 10, 8.5), slice_out)
    piece = lambda px, py: disc(13, 8, 8.5)(px, py) and slice_out(px - 2, py + 2)
    return painted(22, 20, union(pie, piece), (255, 196, 108), (232, 140, 48))


def logo_view():
    """An eye: the outline and the pupil."""
    lids = in_polygon([(1, 10), (6, 4), (16, 4), (21, 10), (16, 16), (6, 16)])
    return painted(22, 20, union(minus(lids, ring(11, 10, 4.5, 1.5)), disc(11, 10, 2.5)), (255, 210, 130),
                   (230, 150, 60))


def red_arrow():
    return painted(6, 9, in_polygon([(0.5, 0.5), (5.5, 4.5), (0.5, 8.5)]), (236, 72, 48), (196, 36, 20))


def report_picture(kind):
    """A sheet with a folded corner: text lines (the morning report) or a
    rising chart (the strategy)."""
    width, height = 100, 80
    sheet = in_polygon([(18, 4), (70, 4), (82, 16), (82, 76), (18, 76)])
    if kind == "daily":
        mark = union(*[box(26, y, 74 if i % 3 else 60, y + 3) for i, y in enumerate(range(22, 70, 8))])
    else:
        mark = union(polyline([(26, 64), (40, 48), (52, 56), (72, 28)], 3.2), box(26, 68, 76, 70))
    return painted(width, height, sheet, (246, 240, 228), (214, 204, 186), mark=mark, mark_colour=(168, 60, 36))


def product_badge(colour_top, colour_bottom, mark):
    return painted(64, 76, rounded(64, 76, 10), colour_top, colour_bottom, mark=mark)


def coin_mark(size, digit_bars):
    c = size / 2
    bars = union(*[box(c - 10 + 7 * i, c + 8 - h, c - 5 + 7 * i, c + 8) for i, h in enumerate(digit_bars)])
    return union(ring(c, c, size / 2 - 3, 2.5), bars)


def fund_picture(top, bottom, bars):
    return painted(56, 56, disc(28, 28, 27.5), top, bottom, mark=coin_mark(56, bars))


def splitter():
    rows = [[(70, 70, 74, 255)] * 286, [(24, 24, 24, 255)] * 286]
    return 286, 2, rows


IMAGES = {
    "QMBHomepageCenterLeftTopCorner1.png": lambda: top_corner(TALL_BAR, False),
    "QMBHomepageCenterRightTopCorner1.png": lambda: top_corner(TALL_BAR, True),
    "QMBHomepageCenterLeftTopCorner2.png": lambda: top_corner(SHORT_BAR, False),
    "QMBHomepageCenterRightTopCorner2.png": lambda: top_corner(SHORT_BAR, True),
    "QMBHomepageCenterWindowBarBG1.png": lambda: title_bar(TALL_BAR),
    "QMBHomepageCenterWindowBarBG2.png": lambda: title_bar(SHORT_BAR),
    "QMBHomepageCenterLeftBottomCorner.png": lambda: bottom_corner(False),
    "QMBHomepageCenterRightBottomCorner.png": lambda: bottom_corner(True),
    "QMBHomepageCenterLeftLineBG.png": lambda: side_line(False),
    "QMBHomepageCenterRightLineBG.png": lambda: side_line(True),
    "QMBHomepageCenterBottomLineBG.png": bottom_line,
    "QMBHomepageCenterJumpBtn.png": jump_button,
    "QMBHomepageCenterToolbarLogo1.png": logo_holdings,
    "QMBHomepageCenterToolbarLogo2.png": logo_view,
    "QMBHomepageCenterRedArrow.png": red_arrow,
    "QMBHomepageCenterDialyView.png": lambda: report_picture("daily"),
    "朔禾策略.png": lambda: report_picture("strategy"),
    "QMBHomepageCentershotlinePointout.png": lambda: product_badge(
        (236, 96, 60), (178, 48, 24), polyline([(14, 52), (26, 36), (36, 44), (50, 22)], 4)),
    "QMBHomepageCenteGoodSelect.png": lambda: product_badge(
        (232, 176, 64), (188, 126, 28),
        in_polygon([(32, 14), (37, 30), (54, 30), (40, 40), (45, 57), (32, 47), (19, 57), (24, 40), (10, 30),
                    (27, 30)])),
    "QMBHomepageCenterRightBottomSplitter.png": splitter,
    "汀衡1号.png": lambda: fund_picture((96, 170, 226), (40, 106, 170), [6, 10, 14]),
    "汀衡2号.png": lambda: fund_picture((120, 196, 120), (52, 136, 60), [10, 6, 14]),
    "汀衡3号.png": lambda: fund_picture((196, 140, 220), (124, 70, 160), [14, 10, 6]),
    "基金周报.png": lambda: fund_picture((240, 170, 90), (196, 110, 40), [8, 14, 10]),
}


if __name__ == "__main__":
    from make_images import write_images
    write_images(IMAGES)
