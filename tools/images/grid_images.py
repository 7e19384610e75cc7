"""The quote list grid's pictures: its nine-piece frame and background, the
header's cell and strip backgrounds with the corner's name cell, the sort
arrows, the changed-value highlight and the rise and fall arrows of the
change column. The selected row's bar keeps its plain fill (the trade
grid shares its pictures).

Sizes follow the grid's layout: 36-point rows and header, 85-point data
columns, a 90-point frozen column; stretched pictures are drawn at the
size they are stretched to most often, so their lines keep their width.

Imported by make_images.py, whose helpers it uses.
"""
from make_images import coverage, in_polygon

ROW = 36
COLUMN = 85
NAME_COLUMN = 90
EDGE = 4

LINE = (70, 84, 112)
BODY = (6, 8, 14)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def column_rows(width, height, top, bottom, rule=None, right_rule=None):
    """A vertical gradient, a rule along the foot, an optional rule at the right."""
    rows = []
    for y in range(height):
        colour = mix(top, bottom, y / max(height - 1, 1))
        if rule and y == height - 1:
            colour = rule
        row = [colour + (255,)] * width
        if right_rule:
            row[-1] = right_rule + (255,)
        rows.append(row)
    return rows


# ---------------------------------------------------------------- frame

def frame_corner(right, bottom):
    size = EDGE
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            outer_x = (size - 1 - x) if right else x
            outer_y = (size - 1 - y) if bottom else y
            row.append((LINE if min(outer_x, outer_y) == 0 else BODY) + (255,))
        rows.append(row)
    return size, size, rows


def frame_edge(vertical, far):
    length = 4
    rows = []
    if vertical:
        for _ in range(length):
            rows.append([(LINE if ((EDGE - 1 - x) if far else x) == 0 else BODY) + (255,) for x in range(EDGE)])
        return EDGE, length, rows
    for y in range(EDGE):
        outer = (EDGE - 1 - y) if far else y
        rows.append([(LINE if outer == 0 else BODY) + (255,)] * length)
    return length, EDGE, rows


def big_background():
    """Behind the panes: near black, a faint rule under every row."""
    width, height = 8, ROW
    rows = []
    for y in range(height):
        colour = (18, 22, 32) if y == height - 1 else BODY
        rows.append([colour + (255,)] * width)
    return width, height, rows


# ---------------------------------------------------------------- header

HEAD_TOP, HEAD_BOTTOM, HEAD_RULE = (44, 52, 72), (18, 22, 34), (90, 104, 136)


def title_cell():
    return COLUMN, ROW, column_rows(COLUMN, ROW, HEAD_TOP, HEAD_BOTTOM, HEAD_RULE, (10, 12, 20))


def title_strip():
    return 8, ROW, column_rows(8, ROW, HEAD_TOP, HEAD_BOTTOM, HEAD_RULE)


def name_cell():
    """The corner's name cell and the left end of the header strip."""
    return NAME_COLUMN, ROW, column_rows(NAME_COLUMN, ROW, (52, 60, 84), (22, 26, 40), HEAD_RULE, (10, 12, 20))


def triangle(up, size, colour):
    pad = size * 0.15
    points = ([(size / 2, pad), (size - pad, size - pad), (pad, size - pad)] if up
              else [(pad, pad), (size - pad, pad), (size / 2, size - pad)])
    cov = coverage(size, size, in_polygon(points))
    return size, size, [[colour + (round(255 * cov[y][x]),) for x in range(size)] for y in range(size)]


# ---------------------------------------------------------------- rows

def changed():
    """Behind a value that changed: amber, drawn at the text's size."""
    return 4, 4, [[(120, 92, 16, 255)] * 4 for _ in range(4)]


IMAGES = {
    "行情边框_左上.png": lambda: frame_corner(False, False),
    "行情边框_右上.png": lambda: frame_corner(True, False),
    "行情边框_左下.png": lambda: frame_corner(False, True),
    "行情边框_右下.png": lambda: frame_corner(True, True),
    "行情边框_左.png": lambda: frame_edge(True, False),
    "行情边框_右.png": lambda: frame_edge(True, True),
    "行情边框_上中.png": lambda: frame_edge(False, False),
    "行情边框_下中.png": lambda: frame_edge(False, True),
    "行情大背景.png": big_background,
    "QMBReportTitle.png": title_cell,
    "行情标题背景.png": title_strip,
    "背景_线头_名称.png": name_cell,
    "行情标题当前状态_箭头向上.png": lambda: triangle(True, 12, (255, 214, 40)),
    "行情标题当前状态_箭头向下.png": lambda: triangle(False, 12, (255, 214, 40)),
    "VQPLReportUp.png": lambda: triangle(True, 10, (255, 50, 50)),
    "VQPLReportDown.png": lambda: triangle(False, 10, (0, 220, 0)),
    "行情数据变化背景.png": changed,
}
