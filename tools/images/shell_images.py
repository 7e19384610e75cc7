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


def painted(width, height, body, top, bottom, edge=None, inner=None, mark=None, mark_colour=(255, 255, 255)):
    """A body shape filled with a vertical gradient from top to bottom: the
    edge colour outside the inner shape, when given, and a mark blended in
    its colour over the fill."""
    shape = coverage(width, height, body)
    inside = coverage(width, height, inner) if inner else None
    marked = coverage(width, height, mark) if mark else None
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        fill = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        row = []
        for x in range(width):
            colour = fill
            if inside is not None:
                m = inside[y][x]
                colour = tuple(round(c + (f - c) * m) for c, f in zip(edge, fill))
            if marked is not None:
                m = marked[y][x]
                colour = tuple(round(f + (a - f) * m) for f, a in zip(colour, mark_colour))
            row.append(colour + (round(255 * shape[y][x]),))
        rows.append(row)
    return width, height, rows


def plate(width, height, radius, top, bottom, edge=None, edge_width=1.0, mark=None):
    """A rounded plate with a vertical gradient and an optional outline."""
    e = edge_width
    inner = None
    if edge is not None:
        inner = lambda px, py: rounded(width - 2 * e, height - 2 * e, max(0.5, radius - e))(px - e, py - e)
    return painted(width, height, rounded(width, height, radius), top, bottom, edge=edge, inner=inner, mark=mark)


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
    # A headset: the band over the head, two ear cups and the microphone arm.
    cup = rounded(6, 11, 2.5)
    service = union(lambda px, py: py <= 17 and abs(math.hypot(px - 16, py - 17) - 12) <= 1.4,
                    lambda px, py: cup(px - 3, py - 14), lambda px, py: cup(px - 23, py - 14),
                    polyline([(26, 24), (26, 27.5), (20, 29)], 2.0), disc(18.5, 29, 2.2))
    # Rankings: bars of falling length with an arrow pointing up.
    rank = union(box(4, 6, 22, 9.5), box(4, 13, 18, 16.5), box(4, 20, 14, 23.5), box(4, 26.5, 10, 28.5),
                 in_polygon([(21, 20), (26, 13), (31, 20)]), box(24.8, 19, 27.2, 28.5))
    # The index list: two candles with their wicks.
    index = union(box(7, 9, 13, 22), box(9.2, 4, 10.8, 27), box(19, 12, 25, 26), box(21.2, 7, 22.8, 29))
    index = minus(index, box(20.6, 13.6, 23.4, 24.4))
    # Hong Kong: a row of towers by the water.
    hong_kong = union(box(4, 14, 9, 25), box(10, 7, 15, 25), in_polygon([(10, 7), (12.5, 3), (15, 7)]),
                      box(16, 11, 21, 25), box(22, 17, 28, 25), box(3, 27, 29, 28.6))
    # Futures: an hourglass.
    futures = union(box(7, 3.5, 25, 6), box(7, 26, 25, 28.5),
                    in_polygon([(9, 6), (23, 6), (17.2, 16), (23, 26), (9, 26), (14.8, 16)]))
    futures = minus(futures, in_polygon([(11.8, 7.6), (20.2, 7.6), (16, 14.6)]))
    # Blocks: four tiles.
    blocks = union(rounded(11, 11, 2.5), lambda px, py: rounded(11, 11, 2.5)(px - 14, py),
                   lambda px, py: rounded(11, 11, 2.5)(px, py - 14),
                   lambda px, py: rounded(11, 11, 2.5)(px - 14, py - 14))
    blocks_at = lambda px, py: blocks(px - 3.5, py - 3.5)
    # The fund query: a coin under a magnifying glass.
    fund = union(ring(13, 13, 10, 2.6), segment(20.5, 20.5, 28, 28, 4.2), disc(13, 13, 5))
    return {
        "Home": house, "Quote": chart, "Trade": trade, "Margin": margin, "News": news_at,
        "Web": globe, "Chat": chat, "Video": video_at, "Service": service,
        "Rank": rank, "Index": index, "HongKong": hong_kong, "Futures": futures, "Blocks": blocks_at,
        "Fund": fund,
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


# ---------------------------------------------------------------- styles


def group_row(height, top_round, bottom_round, dark):
    """One row of a grouped dialog table: rounded at the top of the first row
    and the bottom of the last, a fine border and a divider at the bottom."""
    width, radius = 304, 8
    fill = ((44, 44, 48), (34, 34, 38)) if dark else ((255, 255, 255), (246, 246, 246))
    edge = (78, 78, 84) if dark else (196, 196, 200)

    def inside(px, py):
        top = py < radius and top_round
        bottom = py > height - radius and bottom_round
        if top or bottom:
            cy = radius if top else height - radius
            cx = min(max(px, radius), width - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
        return 0 <= px <= width

    shape = coverage(width, height, inside)
    inner = coverage(width, height, lambda px, py: inside(px + (1 if px < width / 2 else -1),
                                                          py + (1 if py < height / 2 else -1)))
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        base = tuple(round(a + (b - a) * t) for a, b in zip(*fill))
        row = []
        for x in range(width):
            m = inner[y][x]
            colour = tuple(round(e + (f - e) * m) for e, f in zip(edge, base))
            if y == height - 1 and not bottom_round:
                colour = edge
            row.append(colour + (round(255 * shape[y][x]),))
        rows.append(row)
    return width, height, rows


def field_plate(width, height):
    return plate(width, height, 5, (18, 18, 20), (30, 30, 34), edge=(90, 90, 96))


def section_light():
    return 8, 45, gradient_rows(8, 45, (238, 238, 240), (226, 226, 230))


def report_row():
    rows = gradient_rows(8, 36, (30, 30, 32), (22, 22, 24))
    rows[-1] = [(48, 48, 52, 255)] * 8
    return 8, 36, rows


def menu_row(top, bottom, line):
    width, height = 320, 43
    rows = gradient_rows(width, height, top, bottom)
    rows[-1] = [line + (255,)] * width
    return width, height, rows


def expand_mark():
    return glyph_wide(12, 4, box(0, 0.5, 12, 3.5), (200, 200, 200))


def collapse_mark():
    shape = union(box(0, 4.75, 12, 7.25), box(4.75, 0, 7.25, 12))
    return glyph(12, shape, (200, 200, 200))


def glyph_wide(width, height, inside, colour):
    cov = coverage(width, height, inside)
    r, g, b = colour
    return width, height, [[(r, g, b, round(255 * c)) for c in row] for row in cov]


def crossed_disc(size, radius, arm, width, colour):
    c = size / 2
    cross = union(segment(c - arm, c - arm, c + arm, c + arm, width), segment(c + arm, c - arm, c - arm, c + arm, width))
    return painted(size, size, disc(c, c, radius), colour, colour, mark=cross)


def clear_mark(pressed):
    return crossed_disc(20, 8, 3.5, 1.8, (213, 38, 9) if pressed else (150, 150, 156))


def button(width, height, top, bottom, edge, radius=5):
    return plate(width, height, radius, top, bottom, edge=edge)


GREY_BUTTON = ((92, 92, 98), (52, 52, 56), (30, 30, 34))
GREY_DOWN = ((52, 52, 56), (82, 82, 88), (30, 30, 34))
RED_BUTTON = ((232, 70, 40), (160, 26, 8), (110, 16, 4))
RED_DOWN = ((160, 26, 8), (220, 60, 32), (110, 16, 4))
LIGHT_BUTTON = ((252, 252, 252), (226, 226, 230), (170, 170, 176))
LIGHT_DOWN = ((220, 220, 224), (248, 248, 248), (170, 170, 176))


def back_button(width, height, colours, arrow_colour=(255, 255, 255)):
    """A button pointing left with a chevron."""
    top, bottom, _ = colours
    tip = 10
    body = in_polygon([(0.5, height / 2), (tip, 1), (width - 1, 1), (width - 1, height - 1), (tip, height - 1)])
    chevron = polyline([(width / 2 + 3, height / 2 - 6), (width / 2 - 3, height / 2), (width / 2 + 3, height / 2 + 6)],
                       2.4)
    return painted(width, height, body, top, bottom, mark=chevron, mark_colour=arrow_colour)


def info_button(pressed):
    size_w, size_h = 50, 44
    ring_shape = ring(25, 22, 12, 2.2)
    mark = union(disc(25, 16, 1.8), box(23.6, 19.5, 26.4, 29))
    colour = (213, 38, 9) if pressed else (230, 230, 230)
    return glyph_wide(size_w, size_h, union(ring_shape, mark), colour)


def close_button():
    return crossed_disc(36, 16, 6, 2.6, (120, 24, 8))


def step_button(up):
    top, bottom, edge = GREY_BUTTON
    tri = [(13.5, 5), (19, 14), (8, 14)] if up else [(8, 6), (19, 6), (13.5, 15)]
    return plate(27, 20, 4, top, bottom, edge=edge, mark=in_polygon(tri))


IMAGES.update({
    "QMBTableGroupCellHeader.png": lambda: group_row(48, True, False, True),
    "QMBTableGroupCellCenter.png": lambda: group_row(43, False, False, True),
    "QMBTableGroupCellFooter.png": lambda: group_row(53, False, True, True),
    "QMBTableGroupCellFooterBig.png": lambda: group_row(64, False, True, True),
    "QMBTableGroupCellHeaderWhite.png": lambda: group_row(48, True, False, False),
    "QMBTableGroupCellCenterWhite.png": lambda: group_row(43, False, False, False),
    "QMBTableGroupCellFooterWhite.png": lambda: group_row(53, False, True, False),
    "QMBTableGroupCellFooterBigWhite.png": lambda: group_row(64, False, True, False),
    "QMBTableGroupCellSectionWhite.png": section_light,
    "QMBDialogEditBGBig.png": lambda: field_plate(260, 35),
    "QMBBaseTextFieldBG.png": lambda: field_plate(180, 30),
    "QMBReportContentBG.png": report_row,
    "一级菜单背景.png": lambda: menu_row((40, 40, 44), (28, 28, 30), (16, 16, 18)),
    "一级菜单背景_选中.png": lambda: menu_row((213, 58, 30), (150, 26, 8), (100, 16, 4)),
    "二级菜单展开背景.png": lambda: menu_row((30, 30, 32), (24, 24, 26), (16, 16, 18)),
    "二级菜单展开背景_选中.png": lambda: menu_row((170, 40, 18), (120, 20, 6), (90, 14, 4)),
    "展开符号.png": expand_mark,
    "收缩符号.png": collapse_mark,
    "QMBBaseTextFieldClear.png": lambda: clear_mark(False),
    "QMBBaseTextFieldClearBG.png": lambda: clear_mark(True),
    "QMBDialogButton2.png": lambda: button(78, 38, *GREY_BUTTON),
    # Tool-bar and title-bar buttons.
    "QMBBarButtonBG.png": lambda: button(66, 35, *GREY_BUTTON),
    "QMBnavbarback.png": lambda: back_button(50, 30, GREY_BUTTON),
    "QMBnavbarbackbg.png": lambda: back_button(50, 30, GREY_BUTTON),
    "QMBnavbarbackDownbg.png": lambda: back_button(50, 30, GREY_DOWN),
    "QMBnavbarbackbgwhite.png": lambda: back_button(50, 30, LIGHT_BUTTON, (90, 90, 96)),
    "QMBnavbarbackDownbgwhite.png": lambda: back_button(50, 30, LIGHT_DOWN, (90, 90, 96)),
    "QMBnavbarleftbg.png": lambda: button(70, 30, *GREY_BUTTON),
    "QMBnavbarleftDownbg.png": lambda: button(70, 30, *GREY_DOWN),
    "QMBnavbarrightbg.png": lambda: button(50, 30, *RED_BUTTON),
    "QMBnavbarrightDownbg.png": lambda: button(50, 30, *RED_DOWN),
    "QMBnavbarlogbg.png": lambda: button(60, 44, *GREY_BUTTON, radius=6),
    "QMBnavbarlogDownbg.png": lambda: button(60, 44, *GREY_DOWN, radius=6),
    # "logo.png", the light title's logo button, is the launch screen's
    # logo too: make_login_images.py draws it.
    "QMBnavbarlogDownbgwhite.png": lambda: button(60, 44, *LIGHT_DOWN, radius=6),
    "QMBCmpInfoFront.png": lambda: info_button(False),
    "QMBCmpInfoBG.png": lambda: info_button(True),
    "QMBButtonClose.png": close_button,
    "QMBInfoBack.png": lambda: back_button(64, 31, GREY_BUTTON),
    # The stepper.
    "QMBcontrolBackgroud.png": lambda: plate(162, 28, 6, (36, 36, 40), (22, 22, 24), edge=(80, 80, 86)),
    "QMBdown.png": lambda: step_button(False),
    "QMBup.png": lambda: step_button(True),
})


# ---------------------------------------------------------------- information pages

IMAGES.update({
    "F10_导航栏背景.png": lambda: (16, 44, gradient_rows(16, 44, (58, 58, 64), (24, 24, 26))),
    "F10_返回按钮.png": lambda: back_button(61, 44, GREY_BUTTON),
})


# ---------------------------------------------------------------- trade screens

IMAGES.update({
    # The OK button of the trade screens' forms.
    "按钮背景_确定.png": lambda: button(120, 40, *RED_BUTTON, radius=6),
    "按钮背景_确定_按下.png": lambda: button(120, 40, *RED_DOWN, radius=6),
})
