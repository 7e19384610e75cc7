"""The one-key portfolio screens' pictures: the dark grounds of the order
views and the information view (landscape, and portrait for the
information view), the light boxes of the portfolio and price pickers
(with a drop-down mark) and of the amount field, and the two buttons.

Sizes follow the layout: the grounds fill the 1024-point wide page, the
boxes are a third (a quarter in the information view) of the width and
30 points high, the buttons 91 x 34.

Imported by make_images.py; `python3 onekey_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import coverage, in_polygon, rounded, write_images  # noqa: E402
from shell_images import RED_BUTTON, button  # noqa: E402

GROUND_TOP, GROUND_BOTTOM = (40, 44, 54), (18, 19, 23)
BAND_TOP, BAND_BOTTOM = (58, 64, 78), (34, 38, 46)
BAND_HEIGHT = 64
RULE = (96, 84, 52)
BOX_TOP, BOX_BOTTOM, BOX_EDGE = (252, 252, 252), (222, 222, 228), (140, 140, 150)
FIELD_TOP, FIELD_BOTTOM = (236, 236, 240), (255, 255, 255)
MARK = (96, 96, 104)
GOLD_BUTTON = ((252, 224, 128), (214, 168, 52), (150, 110, 24))


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def ground(width, height):
    """A title band with a gold rule under it over a dark gradient."""
    rows = []
    for y in range(height):
        if y < BAND_HEIGHT:
            colour = blend(BAND_TOP, BAND_BOTTOM, y / (BAND_HEIGHT - 1))
        elif y < BAND_HEIGHT + 2:
            colour = RULE
        else:
            colour = blend(GROUND_TOP, GROUND_BOTTOM, (y - BAND_HEIGHT) / (height - BAND_HEIGHT - 1))
        rows.append([colour + (255,)] * width)
    return width, height, rows


def box(width, height, top, bottom, mark=False):
    """A light rounded box with an edge; a drop-down mark at its right end."""
    outer = coverage(width, height, rounded(width, height, 5))
    inner = coverage(width, height, lambda px, py: rounded(width - 2, height - 2, 4)(px - 1, py - 1))
    marked = None
    if mark:
        x = width - 22
        marked = coverage(width, height, in_polygon([(x, height / 2 - 3), (x + 12, height / 2 - 3),
                                                     (x + 6, height / 2 + 4)]))
    rows = []
    for y in range(height):
        fill = blend(top, bottom, y / (height - 1))
        row = []
        for x in range(width):
            colour = blend(BOX_EDGE, fill, inner[y][x])
            if marked is not None:
                if x == width - 30 and 5 <= y < height - 5:
                    colour = blend(colour, BOX_EDGE, 0.8)
                colour = blend(colour, MARK, marked[y][x])
            row.append(colour + (round(255 * outer[y][x]),))
        rows.append(row)
    return width, height, rows


IMAGES = {
    "OneKey_BuyBackgrnd.png": lambda: ground(1024, 704),
    "OneKey_InfoBackgrnd.png": lambda: ground(1024, 704),
    "OneKey_InfoBackgrndSP.png": lambda: ground(768, 960),
    "OneKey_DownBackgrnd.png": lambda: box(340, 30, BOX_TOP, BOX_BOTTOM, mark=True),
    "OneKey_InfoDownBackgrnd.png": lambda: box(256, 30, BOX_TOP, BOX_BOTTOM, mark=True),
    "OneKey_TextBackgrnd.png": lambda: box(340, 30, FIELD_TOP, FIELD_BOTTOM),
    "OneKey_ListButton.png": lambda: button(91, 34, *GOLD_BUTTON),
    "OneKey_TradeButton.png": lambda: button(91, 34, *RED_BUTTON),
}


if __name__ == "__main__":
    write_images(IMAGES)
