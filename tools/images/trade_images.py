"""The trade screens' pictures: the date range bar's background with the
light plates its two date fields sit on, the drop-down mark of its picker
buttons and its OK button.

Sizes follow the bar's layout: 1024 x 84 points, fields at x 125 and 400
(27 high, from y 31), picker buttons of 40 x 28 at x 102 and 378, whose
left 23 points show beside the fields, OK of 60 x 30 at x 564.

Imported by make_images.py; `python3 trade_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import coverage, in_polygon, rounded, write_images  # noqa: E402
from shell_images import RED_BUTTON, button  # noqa: E402

BAR_WIDTH, BAR_HEIGHT = 1024, 84
BAR_TOP, BAR_BOTTOM = (34, 36, 42), (20, 21, 25)
BAR_RULE = (70, 84, 112)
PLATE_TOP, PLATE_BOTTOM, PLATE_EDGE = (252, 252, 252), (230, 230, 234), (150, 150, 156)
# The plates behind picker button and field: x from, x to, y from, y to.
DATE_PLATES = [(100, 262, 27, 60), (376, 537, 27, 60)]


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def date_line():
    """The bar's dark ground, a rule along its foot and the fields' plates."""
    rows = []
    for y in range(BAR_HEIGHT):
        t = y / (BAR_HEIGHT - 1)
        ground = BAR_RULE if y == BAR_HEIGHT - 1 else blend(BAR_TOP, BAR_BOTTOM, t)
        rows.append([ground] * BAR_WIDTH)
    for x0, x1, y0, y1 in DATE_PLATES:
        w, h = x1 - x0, y1 - y0
        outer = coverage(w, h, rounded(w, h, 5))
        inner = coverage(w, h, lambda px, py, w=w, h=h: rounded(w - 2, h - 2, 4)(px - 1, py - 1))
        for y in range(h):
            fill = blend(PLATE_TOP, PLATE_BOTTOM, y / (h - 1))
            for x in range(w):
                edged = blend(PLATE_EDGE, fill, inner[y][x])
                rows[y0 + y][x0 + x] = blend(rows[y0 + y][x0 + x], edged, outer[y][x])
    return BAR_WIDTH, BAR_HEIGHT, [[c + (255,) for c in row] for row in rows]


def drop_mark():
    """A grey triangle pointing down, in the part left of the field."""
    width, height = 40, 28
    cov = coverage(width, height, in_polygon([(6.5, 11), (17.5, 11), (12, 18)]))
    return width, height, [[(110, 110, 118, round(255 * c)) for c in row] for row in cov]


IMAGES = {
    "QMBSearchDateLine.png": date_line,
    "QMBBaseTextFieldCmbBG.png": drop_mark,
    "确定按钮.png": lambda: button(60, 30, *RED_BUTTON),
}


if __name__ == "__main__":
    write_images(IMAGES)
