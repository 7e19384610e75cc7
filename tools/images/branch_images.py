"""The nearest-branch map's pictures: the selection buttons (最近 green,
较近 and 较远 purple, 当前 red), the map's close button, the star of the
callouts, the cards' headers and backgrounds (normal and selected, for the
narrow cards beside the map and the wide cards below it) and the panel's
ground in both orientations.

Imported by make_images.py; `python3 branch_images.py [bundle folder]`
writes these alone.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import in_polygon, write_images  # noqa: E402
from shell_images import crossed_disc, gradient_rows, painted, plate  # noqa: E402

NARROW_HEADER = (170, 30)
WIDE_HEADER = (236, 32)
BROWN = (80, 39, 11)


def star():
    width, height = 30, 32
    cx, cy, outer, inner = 15, 17, 14, 6
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return painted(width, height, in_polygon(points), (255, 214, 64), (236, 150, 20))


def header(size, top, bottom):
    width, height = size
    return plate(width, height, 5, top, bottom, edge=tuple(max(0, c - 50) for c in bottom))


def card_back(width, height, top, bottom, edge):
    return plate(width, height, 6, top, bottom, edge=edge, edge_width=1.5)


def ground(width, height, top, bottom):
    return width, height, gradient_rows(width, height, top, bottom)


NORMAL_HEAD = ((236, 214, 170), (206, 176, 124))
SELECTED_HEAD = ((236, 92, 60), (190, 40, 20))
NORMAL_BACK = ((253, 249, 238), (244, 236, 216), (200, 180, 140))
SELECTED_BACK = ((255, 244, 236), (252, 228, 214), (200, 60, 40))

IMAGES = {
    "按钮_最近.png": lambda: plate(50, 30, 6, (84, 186, 90), (36, 130, 48), edge=(24, 90, 32)),
    "按钮_较远&较近.png": lambda: plate(50, 30, 6, (170, 110, 206), (118, 56, 160), edge=(80, 36, 112)),
    "按钮_当前.png": lambda: plate(50, 30, 6, (232, 84, 70), (176, 36, 24), edge=(120, 20, 12)),
    "QMBHomepageWebViewCloseBtn.png": lambda: crossed_disc(35, 15, 6, 2.6, (70, 70, 76)),
    "star.png": star,
    "地址框头部背景.png": lambda: header(NARROW_HEADER, *NORMAL_HEAD),
    "地址框头部背景--选中.png": lambda: header(NARROW_HEADER, *SELECTED_HEAD),
    "竖版--地址框头部背景.png": lambda: header(WIDE_HEADER, *NORMAL_HEAD),
    "竖版--地址框头部背景--选中.png": lambda: header(WIDE_HEADER, *SELECTED_HEAD),
    # Narrow backgrounds reach the next card: 30 + 170 - 20 and 30 + 163 - 13.
    "地址框背景.png": lambda: card_back(195, 170, *NORMAL_BACK),
    "地址框背景--选中.png": lambda: card_back(195, 163, *SELECTED_BACK),
    # Wide ones fill the first card's 211 points: 32 + 175 and 32 + 185 - 10.
    "竖版--地址框背景.png": lambda: card_back(236, 175, *NORMAL_BACK),
    "竖版--地址框背景--选中(2).png": lambda: card_back(236, 185, *SELECTED_BACK),
    "横版底背景.png": lambda: ground(56, 192, (232, 222, 200), (214, 200, 172)),
    "竖版底背景.png": lambda: ground(192, 72, (232, 222, 200), (214, 200, 172)),
}


if __name__ == "__main__":
    write_images(IMAGES)
