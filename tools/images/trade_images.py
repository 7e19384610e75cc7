"""The trade screens' pictures: the date range bar's background with the
light plates its two date fields sit on, the drop-down mark of its picker
buttons and its OK button.

Sizes follow the bar's layout: 1024 x 84 points, fields at x 125 and 400
(27 high, from y 31), picker buttons of 40 x 28 at x 102 and 378, whose
left 23 points show beside the fields, OK of 60 x 30 at x 564.

The order panel's pictures: its 439 x 291 area behind the controls, one
per kind (buy, sell, the funds page, the margin quantity page), with light
plates under its fields and the level column on the right; the 30 x 30
list button and the stepper buttons, each with a pressed form.

Imported by make_images.py; `python3 trade_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import coverage, in_polygon, rounded, write_images  # noqa: E402
from shell_images import RED_BUTTON, box, button, plate, union  # noqa: E402

BAR_WIDTH, BAR_HEIGHT = 1024, 84
BAR_TOP, BAR_BOTTOM = (34, 36, 42), (20, 21, 25)
BAR_RULE = (70, 84, 112)
PLATE_TOP, PLATE_BOTTOM, PLATE_EDGE = (252, 252, 252), (230, 230, 234), (150, 150, 156)
# The plates behind picker button and field: x from, x to, y from, y to.
DATE_PLATES = [(100, 262, 27, 60), (376, 537, 27, 60)]


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def draw_plates(rows, plates):
    """Light, edged plates with rounded corners (x from, x to, y from, y to) over the rows."""
    for x0, x1, y0, y1 in plates:
        w, h = x1 - x0, y1 - y0
        outer = coverage(w, h, rounded(w, h, 5))
        inner = coverage(w, h, lambda px, py, w=w, h=h: rounded(w - 2, h - 2, 4)(px - 1, py - 1))
        for y in range(h):
            fill = blend(PLATE_TOP, PLATE_BOTTOM, y / (h - 1))
            for x in range(w):
                edged = blend(PLATE_EDGE, fill, inner[y][x])
                rows[y0 + y][x0 + x] = blend(rows[y0 + y][x0 + x], edged, outer[y][x])


def date_line():
    """The bar's dark ground, a rule along its foot and the fields' plates."""
    rows = []
    for y in range(BAR_HEIGHT):
        t = y / (BAR_HEIGHT - 1)
        ground = BAR_RULE if y == BAR_HEIGHT - 1 else blend(BAR_TOP, BAR_BOTTOM, t)
        rows.append([ground] * BAR_WIDTH)
    draw_plates(rows, DATE_PLATES)
    return BAR_WIDTH, BAR_HEIGHT, [[c + (255,) for c in row] for row in rows]


def drop_mark():
    """A grey triangle pointing down, in the part left of the field."""
    width, height = 40, 28
    cov = coverage(width, height, in_polygon([(6.5, 11), (17.5, 11), (12, 18)]))
    return width, height, [[(110, 110, 118, round(255 * c)) for c in row] for row in cov]


PANEL_WIDTH, PANEL_HEIGHT = 439, 291
PANEL_BOTTOM = (18, 19, 23)
# The fields' plates: x from, x to, y from, y to (account, code, price, quantity).
PANEL_PLATES = [(52, 192, 8, 38), (52, 138, 46, 76), (84, 192, 84, 114), (84, 192, 122, 152)]
PANEL_FUNDS_PLATES = [(52, 192, 8, 38), (52, 138, 46, 76), (84, 192, 122, 152)]
LEVEL_X, LEVEL_TOP, LEVEL_ROW = 258, 6, 28
PANEL_TINTS = {
    "buy": (70, 26, 28),
    "sale": (22, 52, 40),
    "funds": (66, 52, 20),
    "margin": (44, 30, 66),
}


def order_area(tint, plates):
    """A dark ground tinted at the top, the level column with a rule
    between asks and bids, and the fields' plates."""
    rows = []
    for y in range(PANEL_HEIGHT):
        t = min(1.0, y / 120)
        ground = blend(tint, PANEL_BOTTOM, t)
        row = [ground] * PANEL_WIDTH
        rows.append(row)
    for y in range(PANEL_HEIGHT):
        for x in range(LEVEL_X, PANEL_WIDTH):
            rows[y][x] = blend(rows[y][x], (0, 0, 0), 0.35)
        rows[y][LEVEL_X] = BAR_RULE
    for i in range(1, 10):
        y = LEVEL_TOP + i * LEVEL_ROW
        colour = (150, 150, 160) if i == 5 else (48, 50, 58)
        for x in range(LEVEL_X + 1, PANEL_WIDTH):
            rows[y][x] = colour
    for y in (192, 278):
        for x in range(4, LEVEL_X - 4):
            rows[y][x] = (48, 50, 58)
    draw_plates(rows, plates)
    return PANEL_WIDTH, PANEL_HEIGHT, [[c + (255,) for c in row] for row in rows]


SMALL = 30
SMALL_TOP, SMALL_BOTTOM, SMALL_EDGE = (92, 96, 108), (52, 55, 64), (140, 146, 160)
PRESSED_TOP, PRESSED_BOTTOM = (40, 42, 50), (82, 86, 98)


def small_button(mark, pressed):
    top, bottom = (PRESSED_TOP, PRESSED_BOTTOM) if pressed else (SMALL_TOP, SMALL_BOTTOM)
    return plate(SMALL, SMALL, 6, top, bottom, edge=SMALL_EDGE, mark=mark)


LIST_MARK = in_polygon([(9, 12), (21, 12), (15, 20)])
MINUS_MARK = box(8, 13.5, 22, 16.5)
PLUS_MARK = union(box(8, 13.5, 22, 16.5), box(13.5, 8, 16.5, 22))


IMAGES = {
    "QMBTradeBuy.png": lambda: order_area(PANEL_TINTS["buy"], PANEL_PLATES),
    "QMBTradeSale.png": lambda: order_area(PANEL_TINTS["sale"], PANEL_PLATES),
    "QMBTradeBuySale_ok.png": lambda: order_area(PANEL_TINTS["funds"], PANEL_FUNDS_PLATES),
    "QMBTradeRZRQHQ.png": lambda: order_area(PANEL_TINTS["margin"], PANEL_PLATES),
    "QMBTradeSelectAccount.png": lambda: small_button(LIST_MARK, False),
    "QMBTradeSelectAccount1.png": lambda: small_button(LIST_MARK, True),
    "QMBTradeValueDown.png": lambda: small_button(MINUS_MARK, False),
    "QMBTradeValueDown1.png": lambda: small_button(MINUS_MARK, True),
    "QMBTradeValueUp.png": lambda: small_button(PLUS_MARK, False),
    "QMBTradeValueUp1.png": lambda: small_button(PLUS_MARK, True),
    "QMBSearchDateLine.png": date_line,
    "QMBBaseTextFieldCmbBG.png": drop_mark,
    "确定按钮.png": lambda: button(60, 30, *RED_BUTTON),
}


if __name__ == "__main__":
    write_images(IMAGES)
