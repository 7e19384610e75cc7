"""The plain news centre's pictures: the title bar of its panes, the up,
down, full-screen, restore and back buttons on it, and the row
backgrounds of its menu (dark) and list panes (light, with a blue
selection).

Imported by make_images.py; `python3 plain_news_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import coverage, in_polygon  # noqa: E402
from shell_images import box, gradient_rows, polyline, union  # noqa: E402

BAR_TOP, BAR_BOTTOM = (226, 228, 232), (186, 189, 196)
MARK = (70, 72, 80)
ROW_WIDTH, ROW_HEIGHT = 320, 62


def nav_bar():
    width, height = 16, 44
    rows = gradient_rows(width, height, BAR_TOP, BAR_BOTTOM)
    rows[height - 1] = [(150, 152, 160, 255)] * width
    return width, height, rows


def mark(width, height, shape, colour=MARK):
    cov = coverage(width, height, shape)
    r, g, b = colour
    return width, height, [[(r, g, b, round(255 * c)) for c in row] for row in cov]


def step_arrow(up):
    """A solid triangle in a 20 x 44 band."""
    cx, cy = 10, 22
    points = [(cx - 8, cy + 4), (cx + 8, cy + 4), (cx, cy - 6)] if up else \
        [(cx - 8, cy - 4), (cx + 8, cy - 4), (cx, cy + 6)]
    return mark(20, 44, in_polygon(points))


def corners(outward):
    """Four corner brackets: pointing out (full screen) or in (restore)."""
    width, height = 50, 40
    x0, y0, x1, y1 = 15, 9, 35, 31
    arm = 6
    if outward:
        lines = [[(x0, y0 + arm), (x0, y0), (x0 + arm, y0)], [(x1 - arm, y0), (x1, y0), (x1, y0 + arm)],
                 [(x0, y1 - arm), (x0, y1), (x0 + arm, y1)], [(x1 - arm, y1), (x1, y1), (x1, y1 - arm)]]
    else:
        lines = [[(x0, y0 + arm), (x0 + arm, y0 + arm), (x0 + arm, y0)],
                 [(x1 - arm, y0), (x1 - arm, y0 + arm), (x1, y0 + arm)],
                 [(x0, y1 - arm), (x0 + arm, y1 - arm), (x0 + arm, y1)],
                 [(x1 - arm, y1), (x1 - arm, y1 - arm), (x1, y1 - arm)]]
    return mark(width, height, union(*[polyline(line, 2.4) for line in lines]))


def back_chevron():
    """A chevron pointing left, beside the button's title."""
    return mark(14, 44, polyline([(10, 15), (4, 22), (10, 29)], 2.6))


def row(top, bottom, line):
    rows = gradient_rows(ROW_WIDTH, ROW_HEIGHT, top, bottom)
    rows[ROW_HEIGHT - 1] = [line + (255,)] * ROW_WIDTH
    return ROW_WIDTH, ROW_HEIGHT, rows


def menu_selected():
    width, height, rows = row((46, 104, 186), (22, 64, 132), (16, 40, 90))
    cov = coverage(4, height, box(0, 0, 4, height))
    for y in range(height):
        for x in range(4):
            if cov[y][x] > 0:
                rows[y][x] = (213, 38, 9, 255)
    return width, height, rows


IMAGES = {
    "QMBZXnavBar.png": nav_bar,
    "QMBUIZXupButton.png": lambda: step_arrow(True),
    "QMBUIZXdownButton.png": lambda: step_arrow(False),
    "QMBUIZXfdButton.png": lambda: corners(True),
    "QMBUIZXsxButton.png": lambda: corners(False),
    "QMBUIZXbackButton.png": back_chevron,
    "QMBReportHQTitle.png": lambda: row((52, 54, 60), (36, 38, 42), (20, 20, 24)),
    "QMBMenuSelect.png": menu_selected,
    "QMBZXCenterIndex.png": lambda: row((252, 252, 252), (238, 239, 241), (214, 215, 218)),
    "QMBZXCenterSelected.png": lambda: row((46, 104, 186), (22, 64, 132), (16, 40, 90)),
}


if __name__ == "__main__":
    from make_images import write_images
    write_images(IMAGES)
