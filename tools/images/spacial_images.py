"""The combined-ranking page's pictures: the title strip over each row of
three windows, the windows' backgrounds (left, middle and right column,
each in a landscape and a portrait form) and the selected row.

The windows stretch their background over the area under their 31-point
title, so the pictures are drawn near the size they are shown at (a third
of the page's width and height in each orientation) and keep their one-pixel
rules sharp.

Imported by make_images.py, whose helpers it uses.
"""
from shell_images import gradient_rows

STRIP_HEIGHT = 31
RULE = (70, 86, 120)
SEPARATOR = (44, 54, 80)


def strip(portrait):
    """Behind the three titles of a row: dark blue, a light top rule and a
    bright accent at the foot."""
    width = 32
    top, bottom = ((40, 50, 78), (14, 18, 32)) if not portrait else ((44, 46, 78), (16, 16, 34))
    rows = gradient_rows(width, STRIP_HEIGHT, top, bottom)
    rows[0] = [(86, 100, 136, 255)] * width
    rows[-1] = [(200, 140, 40, 255)] * width
    return width, STRIP_HEIGHT, rows


def window(column, portrait):
    """A window's body: near-black, faintly lighter at the top, the outer
    page edges ruled and the columns parted by a dark separator."""
    width, height = (256, 300) if portrait else (340, 200)
    rows = gradient_rows(width, height, (20, 24, 36), (6, 8, 14))
    for y in range(height):
        if column == 0:
            rows[y][0] = RULE + (255,)
        if column == 2:
            rows[y][width - 1] = RULE + (255,)
        if column > 0:
            rows[y][0] = SEPARATOR + (255,)
        if column < 2:
            rows[y][width - 1] = SEPARATOR + (255,)
    rows[-1] = [RULE + (255,)] * width
    return width, height, rows


def selected(portrait):
    """Under the selected row: an amber band, strongest in the middle."""
    width, height = 16, 30
    centre = (96, 70, 20) if not portrait else (90, 64, 24)
    rows = []
    for y in range(height):
        t = abs(y - (height - 1) / 2) / ((height - 1) / 2)
        colour = tuple(round(c * (1 - 0.5 * t)) for c in centre)
        rows.append([colour + (255,)] * width)
    rows[0] = [(160, 120, 40, 255)] * width
    rows[-1] = [(160, 120, 40, 255)] * width
    return width, height, rows


IMAGES = {
    "Spacial标题背景.png": lambda: strip(False),
    "Spacial标题背景竖.png": lambda: strip(True),
    "Spacial选中背景.png": lambda: selected(False),
    "Spacial选中背景竖.png": lambda: selected(True),
    "Spacial框背景_左.png": lambda: window(0, False),
    "Spacial框背景_中.png": lambda: window(1, False),
    "Spacial框背景_右.png": lambda: window(2, False),
    "Spacial框背景_左竖.png": lambda: window(0, True),
    "Spacial框背景_中竖.png": lambda: window(1, True),
    "Spacial框背景_右竖.png": lambda: window(2, True),
}
