"""The shell's pictures: the drawn tab bar (background, highlight, the More
item and one icon pair per tab of the shipped tab profile), the styles'
row and field backgrounds, menu backgrounds and indicators, the title-bar
and tool-bar buttons and the stepper's buttons.

Imported by make_images.py, whose helpers it uses.
"""
import math

from make_images import coverage, in_polygon, rounded

# ---------------------------------------------------------------- helpers


def gradient_rows(width, height, top, bottom, alpha=None):
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour + (255 if alpha is None else alpha[y][x],) for x in range(width)])
    return rows


def plate(width, height, radius, top, bottom, edge=None, edge_width=1.0):
    """A rounded plate with a vertical gradient and an optional outline."""
    shape = coverage(width, height, rounded(width, height, radius))
    if edge is None:
        rows = []
        for y in range(height):
            t = y / max(1, height - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            rows.append([colour + (round(255 * shape[y][x]),) for x in range(width)])
        return width, height, rows
    e = edge_width
    inner = coverage(width, height,
                     lambda px, py: rounded(width - 2 * e, height - 2 * e, max(0.5, radius - e))(px - e, py - e))
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        fill = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        row = []
        for x in range(width):
            m = inner[y][x]
            colour = tuple(round(c + (f - c) * m) for c, f in zip(edge, fill))
            row.append(colour + (round(255 * shape[y][x]),))
        rows.append(row)
    return width, height, rows


def glyph(size, inside, colour):
    cov = coverage(size, size, inside)
    r, g, b = colour
    return size, size, [[(r, g, b, round(255 * c)) for c in row] for row in cov]


def union(*shapes):
    return lambda px, py: any(s(px, py) for s in shapes)


def minus(shape, hole):
    return lambda px, py: shape(px, py) and not hole(px, py)


def disc(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda px, py: r - w <= ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 <= r


def box(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def segment(x0, y0, x1, y1, w):
    """A thick line segment with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(px, py):
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
        qx, qy = x0 + t * dx, y0 + t * dy
        return (px - qx) ** 2 + (py - qy) ** 2 <= (w / 2) ** 2
    return inside


def polyline(points, w):
    return union(*[segment(*points[i], *points[i + 1], w) for i in range(len(points) - 1)])


# ---------------------------------------------------------------- tab bar

TAB_ICON = 32
ICON_GREY = (160, 160, 160)
ICON_WHITE = (255, 255, 255)


def tab_bar_background():
    width, height = 8, 62
    rows = gradient_rows(width, height, (46, 46, 50), (12, 12, 14))
    rows[0] = [(90, 90, 96, 255)] * width
    rows[1] = [(24, 24, 26, 255)] * width
    return width, height, rows


def tab_highlight():
    """Behind the selected tab: a red plate, lighter on top."""
    return plate(81, 58, 6, (232, 70, 40), (150, 22, 6), edge=(110, 16, 4))


def icon_shapes():
    s = TAB_ICON
    house = union(in_polygon([(4, 15), (16, 4), (28, 15)]),
                  minus(box(8, 14, 24, 28), box(13.5, 19, 18.5, 28.5)))
    chart = union(polyline([(4, 24), (11, 15), (17, 19), (27, 7)], 2.6),
                  box(3, 27, 29, 28.6), box(3, 4, 4.6, 28.6))
    trade = union(segment(6, 11, 25, 11, 2.6), in_polygon([(22, 5.5), (29, 11), (22, 16.5)]),
                  segment(26, 22, 7, 22, 2.6), in_polygon([(10, 16.5), (3, 22), (10, 27.5)]))

    def coin(cy):
        return union(lambda px, py: ((px - 16) / 11) ** 2 + ((py - cy) / 3.5) ** 2 <= 1,
                     box(5, cy - 4, 27, cy))
    margin = union(coin(26), coin(19), coin(12),
                   lambda px, py: ((px - 16) / 11) ** 2 + ((py - 8) / 3.5) ** 2 <= 1)
    margin = minus(margin, union(*[lambda px, py, cy=cy: abs(((px - 16) / 11) ** 2 + ((py - cy) / 3.5) ** 2 - 1)
                                   <= 0.18 and py > cy for cy in (12, 19)]))
    news = minus(rounded(24, 28, 3), union(box(5, 6, 19, 8), box(5, 12, 19, 14), box(5, 18, 19, 20),
                                          box(5, 23, 14, 25)))
    news_at = lambda px, py: news(px - 4, py - 2)
    globe = union(ring(16, 16, 13, 2.2),
                  lambda px, py: abs(((px - 16) / 6) ** 2 + ((py - 16) / 13) ** 2 - 1) <= 0.25 and
                  (px - 16) ** 2 + (py - 16) ** 2 <= 169,
                  box(3, 15, 29, 17), box(5, 9, 27, 10.6), box(5, 21.4, 27, 23), box(15, 3, 17, 29))
    chat = union(lambda px, py: ((px - 16) / 13) ** 2 + ((py - 14) / 10) ** 2 <= 1,
                 in_polygon([(8, 20), (6, 29), (15, 22)]))
    chat = minus(chat, union(disc(10, 14, 1.8), disc(16, 14, 1.8), disc(22, 14, 1.8)))
    video = union(minus(rounded(28, 22, 4), lambda px, py: False),)
    video_at = minus(lambda px, py: video(px - 2, py - 5),
                     in_polygon([(13, 10.5), (13, 21.5), (22, 16)]))
    return {
        "Home": house, "Quote": chart, "Trade": trade, "Margin": margin, "News": news_at,
        "Web": globe, "Chat": chat, "Video": video_at,
    }


def more_dots(big):
    r = 3.4 if big else 2.8
    shape = union(disc(7, 22, r), disc(16, 22, r), disc(25, 22, r))
    return glyph(TAB_ICON, shape, ICON_WHITE if big else ICON_GREY)


IMAGES = {
    "QMBTabBarBG.png": tab_bar_background,
    "QMBTabBarSelectBG.png": tab_highlight,
    "QMBTabBarMoreItem.png": lambda: more_dots(False),
    "QMBTabBarMoreItemBig.png": lambda: more_dots(True),
}
for _name, _shape in icon_shapes().items():
    IMAGES[f"QMBTab{_name}.png"] = lambda s=_shape: glyph(TAB_ICON, s, ICON_GREY)
    IMAGES[f"QMBTab{_name}Sel.png"] = lambda s=_shape: glyph(TAB_ICON, s, ICON_WHITE)
