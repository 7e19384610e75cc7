"""The ordering centre's pictures: the page and title-bar backgrounds, the
back button, the menu column with its row backgrounds, arrow and item
icons, the panels of the three panes, the tier boxes with their logos,
separator and detail buttons, and the search pane's rows and order button.

Warm paper tones with a teal title bar. Backgrounds are narrow strips the
views stretch; buttons and logos are drawn at the size they are shown.

Imported by make_images.py; `python3 order_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import coverage, in_polygon  # noqa: E402
from shell_images import box, disc, glyph, gradient_rows, minus, plate, polyline, ring, union  # noqa: E402

PAPER_TOP, PAPER_BOTTOM = (248, 242, 230), (236, 226, 206)
TEAL_TOP, TEAL_BOTTOM = (40, 150, 142), (20, 104, 98)
BROWN_TOP, BROWN_BOTTOM = (112, 78, 52), (86, 58, 38)
GOLD_TOP, GOLD_BOTTOM = (250, 222, 160), (232, 196, 128)
LINE = (216, 196, 160)


def strip(height, top, bottom, foot=None, head=None):
    """A 16-point wide vertical gradient, with a darker last row (foot) or
    first row (head) when given."""
    rows = gradient_rows(16, height, top, bottom)
    if foot is not None:
        rows[-1] = [foot + (255,)] * 16
    if head is not None:
        rows[0] = [head + (255,)] * 16
    return 16, height, rows


def panel(width, height, band=0):
    """A white panel with a thin border, at the size it is shown; with band,
    a teal heading band of that height at the top (the search pane's title
    sits on it)."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = (255, 253, 248)
            if y < band:
                t = y / max(1, band - 1)
                colour = tuple(round(a + (b - a) * t) for a, b in zip(TEAL_TOP, TEAL_BOTTOM))
            if x in (0, width - 1) or y in (0, height - 1):
                colour = LINE
            row.append(colour + (255,))
        rows.append(row)
    return width, height, rows


def chevron_left(width, height):
    cx, cy = width * 0.42, height / 2
    return polyline([(cx + 5, cy - 7), (cx - 3, cy), (cx + 5, cy + 7)], 3)


def chevron_right(width, height):
    cx, cy = width / 2, height / 2
    return union(polyline([(cx - 6, cy - 7), (cx + 2, cy), (cx - 6, cy + 7)], 3),
                 polyline([(cx + 2, cy - 7), (cx + 10, cy), (cx + 2, cy + 7)], 3))


def back_button(pressed):
    top, bottom = ((238, 226, 200), (214, 196, 160)) if not pressed else ((214, 196, 160), (190, 168, 126))
    return plate(65, 31, 6, top, bottom, edge=(150, 120, 80), mark=chevron_left(65, 31))


def detail_button(width, height):
    return plate(width, height, 6, (64, 176, 166), (28, 124, 116), edge=(18, 92, 86), mark=chevron_right(width, height))


def order_button(pressed):
    top, bottom = ((246, 150, 70), (222, 104, 30)) if not pressed else ((222, 104, 30), (190, 80, 20))
    cx, cy = 45, 15.5
    plus = union(box(cx - 8, cy - 1.6, cx + 8, cy + 1.6), box(cx - 1.6, cy - 8, cx + 1.6, cy + 8))
    return plate(90, 31, 7, top, bottom, edge=(170, 76, 16), mark=plus)


def logo(colour):
    """A tier's logo plate: its colour, a ring and three bars."""
    r, g, b = colour
    light = tuple(min(255, c + 50) for c in colour)
    mark = union(ring(18, 18, 11, 3), disc(18, 18, 4),
                 box(38, 10, 118, 14), box(38, 17, 100, 20), box(38, 23, 110, 26))
    return plate(128, 36, 8, light, (r, g, b), mark=mark)


def arrow_icon():
    """A small solid triangle pointing right, 9 x 13."""
    cov = coverage(9, 13, in_polygon([(1, 1), (8, 6.5), (1, 12)]))
    return 9, 13, [[(189, 48, 18, round(255 * c)) for c in row] for row in cov]


def line(height):
    return 1, height, [[LINE + (255,)] for _ in range(height)]


ICON_SHAPES = {
    "Introduce": union(ring(12, 12, 9, 2.2), box(11, 10, 13, 17), disc(12, 7, 1.5)),
    "Fortune": union(ring(12, 12, 9, 2.2), box(8, 11, 16, 13), box(11, 7, 13, 17)),
    "Package": union(minus(box(4, 8, 20, 20), box(6, 10, 18, 18)), box(4, 8, 20, 11), box(11, 4, 13, 20)),
    "SingleSeries": union(box(4, 4, 10, 10), box(14, 4, 20, 10), box(4, 14, 10, 20), box(14, 14, 20, 20)),
    "Single": union(minus(box(5, 5, 19, 19), box(7, 7, 17, 17)), disc(12, 12, 3)),
    "Ordered": polyline([(5, 12), (10, 17), (19, 6)], 3),
    "Booked": union(minus(box(4, 6, 20, 20), box(6, 10, 18, 18)), box(7, 3, 9, 8), box(15, 3, 17, 8)),
    "Search": union(ring(10, 10, 7, 2.2), polyline([(15, 15), (20, 20)], 3)),
}


def menu_icon(name, lit):
    return glyph(24, ICON_SHAPES[name], (60, 36, 20) if lit else (255, 255, 255))


IMAGES = {
    "OC_Backgrnd_1.png": lambda: strip(64, PAPER_TOP, PAPER_BOTTOM),
    "OC_VertBackgrnd_1.png": lambda: strip(64, PAPER_TOP, PAPER_BOTTOM),
    "OC_HeadBackgrnd_1.png": lambda: strip(49, TEAL_TOP, TEAL_BOTTOM, foot=(12, 70, 66)),
    "OC_HeadVertBackgrnd_1.png": lambda: strip(49, TEAL_TOP, TEAL_BOTTOM, foot=(12, 70, 66)),
    "OC_BackButton.png": lambda: back_button(False),
    "OC_BackButtonHL.png": lambda: back_button(True),
    "OC_LeftBackgrnd.png": lambda: strip(16, BROWN_BOTTOM, BROWN_BOTTOM),
    "OC_LeftMenuBackgrnd.png": lambda: strip(47, BROWN_TOP, BROWN_BOTTOM, foot=(64, 42, 26), head=(140, 104, 74)),
    "OC_LeftMenuBackgrndHL.png": lambda: strip(47, GOLD_TOP, GOLD_BOTTOM, foot=(190, 150, 90)),
    "OC_LeftSubMenuBackHL.png": lambda: strip(47, (255, 246, 226), (246, 230, 196), foot=LINE),
    "OC_LeftMenuNullBackgrnd.png": lambda: strip(47, (244, 236, 220), (236, 224, 200), foot=LINE),
    "OC_ArrowIcon.png": arrow_icon,
    "OC_RightBackgrnd.png": lambda: panel(802, 617),
    "OC_RightVertBackgrnd.png": lambda: panel(546, 873),
    "OC_WebBackgrnd.png": lambda: panel(802, 617),
    "OC_WebVertBackgrnd.png": lambda: panel(546, 873),
    "OC_SearchBackgrnd_1.png": lambda: panel(802, 617, band=45),
    "OC_SearchVertBackgrnd_1.png": lambda: panel(546, 873, band=45),
    "OC_PackIntroduceBackgrnd.png": lambda: plate(782, 114, 8, (255, 251, 242), (246, 238, 222), edge=LINE),
    "OC_PackIntroduceVertBackgrnd.png": lambda: plate(526, 165, 8, (255, 251, 242), (246, 238, 222), edge=LINE),
    "OC_PackIntroduceLine.png": lambda: line(81),
    "OC_PackDetailButton.png": lambda: detail_button(92, 36),
    "OC_PackDetailVertButton.png": lambda: detail_button(89, 31),
    "OC_logo_tingge.png": lambda: logo((36, 176, 167)),
    "OC_logo_tingluo.png": lambda: logo((3, 155, 222)),
    "OC_logo_tingmeng.png": lambda: logo((242, 128, 31)),
    "OC_logo_tingce.png": lambda: logo((226, 66, 74)),
    "OC_logo_lzjlb.png": lambda: logo((205, 111, 37)),
    "OC_SearchTableBodyBack.png": lambda: strip(84, (255, 252, 246), (250, 244, 232), foot=(238, 216, 177)),
    "OC_SearchTableBodyBack2.png": lambda: strip(84, (246, 240, 226), (240, 232, 214), foot=(238, 216, 177)),
    "OC_SearchOrderButton.png": lambda: order_button(False),
    "OC_SearchOrderButtonHL.png": lambda: order_button(True),
}
for _name in ICON_SHAPES:
    IMAGES[f"OC_{_name}Icon.png"] = (lambda n: lambda: menu_icon(n, False))(_name)
    IMAGES[f"OC_{_name}IconHL.png"] = (lambda n: lambda: menu_icon(n, True))(_name)


if __name__ == "__main__":
    from make_images import write_images
    write_images(IMAGES)
