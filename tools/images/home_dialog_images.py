"""The home page dialogs' pictures: the prompt window's frame (four rounded
corners and four edges, stretched between them) and its two buttons.

Imported by make_images.py; `python3 home_dialog_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_login_images import button  # noqa: E402

DEPTH = 12
BORDER = (96, 98, 106)
FILL = (238, 239, 242)
LINE = 1.6


def corner(right, bottom):
    """A quarter disc around the inner corner: border outside, fill inside."""
    cx = 0 if right else DEPTH
    cy = 0 if bottom else DEPTH
    rows = []
    for y in range(DEPTH):
        row = []
        for x in range(DEPTH):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if d > DEPTH:
                row.append((0, 0, 0, 0))
            elif d > DEPTH - LINE:
                a = max(0.0, min(1.0, DEPTH - d + 0.5))
                row.append(BORDER + (round(255 * a),))
            else:
                row.append(FILL + (255,))
        rows.append(row)
    return DEPTH, DEPTH, rows


def edge(vertical, far):
    """An edge of the frame's depth: the border on the outer side."""
    length = 4
    def colour(outer):
        return (BORDER if outer < LINE else FILL) + (255,)
    if vertical:
        return DEPTH, length, [[colour((DEPTH - 1 - x) if far else x) for x in range(DEPTH)] for _ in range(length)]
    return length, DEPTH, [[colour((DEPTH - 1 - y) if far else y)] * length for y in range(DEPTH)]


IMAGES = {
    "提示窗口_左上边角.png": lambda: corner(False, False),
    "提示窗口_右上边角.png": lambda: corner(True, False),
    "提示窗口_左下边角.png": lambda: corner(False, True),
    "提示窗口_右下边角.png": lambda: corner(True, True),
    "提示窗口_上边框.png": lambda: edge(False, False),
    "提示窗口_下边框.png": lambda: edge(False, True),
    "提示窗口_左边框.png": lambda: edge(True, False),
    "提示窗口_右边框.png": lambda: edge(True, True),
    "playButton.png": lambda: button(54, 35, (196, 44, 30)),
    "提示窗口_按钮1.png": lambda: button(54, 35, (226, 226, 230)),
}


if __name__ == "__main__":
    from make_images import write_images
    write_images(IMAGES)
