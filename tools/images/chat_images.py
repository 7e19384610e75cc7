"""The chat's pictures on the home page: the unread badge's chat icon (at
rest and lit), its backgrounds for the portrait strip and the landscape
column, and the pop-up's previous and next buttons.

Imported by make_images.py; `python3 chat_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import in_polygon, rounded, write_images  # noqa: E402
from shell_images import disc, painted, plate, union  # noqa: E402

ICON = (30, 26)


def bubble():
    """A speech bubble with a tail at its lower left."""
    w, h = ICON
    body = lambda px, py: rounded(w - 2, h - 8, 7)(px - 1, py - 1)
    tail = in_polygon([(6, h - 10), (13, h - 10), (4, h - 1)])
    return union(body, tail)


def icon(top, bottom, dots):
    w, h = ICON
    holes = union(disc(9, 10, 2), disc(15, 10, 2), disc(21, 10, 2))
    return painted(w, h, bubble(), top, bottom, mark=holes, mark_colour=dots)


def background(width, height):
    return plate(width, height, 6, (250, 242, 226), (232, 214, 182), edge=(196, 160, 112))


def step_button(pointing_left):
    size = 44
    if pointing_left:
        chevron = in_polygon([(26, 11), (30, 15), (21, 22), (30, 29), (26, 33), (13, 22)])
    else:
        chevron = in_polygon([(18, 11), (14, 15), (23, 22), (14, 29), (18, 33), (31, 22)])
    shape = disc(22, 22, 20)
    return painted(size, size, shape, (112, 72, 40), (70, 40, 18), mark=chevron,
                   mark_colour=(250, 236, 210))


IMAGES = {
    "IM对话图标.png": lambda: icon((214, 140, 64), (150, 80, 24), (255, 244, 226)),
    # Lit: the bubble in red with white dots.
    "IM对话图标Ex.png": lambda: icon((255, 96, 64), (200, 24, 16), (255, 255, 255)),
    # Drawn over the badge's whole rectangle: 100 x 41 in the portrait strip,
    # 199 x 38 in the landscape column.
    "IM信息背景_竖版.png": lambda: background(100, 41),
    "IM信息背景_横版.png": lambda: background(199, 38),
    "IMPopMsgPrevious.png": lambda: step_button(True),
    "IMPopMsgNext.png": lambda: step_button(False),
}

if __name__ == "__main__":
    write_images(IMAGES)
