"""The chart screens' pictures: the multi-panel view's title bar (background,
its tab buttons and the more-titles button), the quote pages' button strip
(buttons, the wider user-stock button and the search glass), the finance
panel's ruled background and the chart's label plate.

The sizes are the ones the screens lay out by: the strip's buttons set the
strip's width and sit centred in the 44-point navigation bar; the title
tabs fill their 66 x 42 place in the 65-point title bar; the more-titles
button is as tall as that bar; the finance background carries one band per
20-point row of the panel's 738-point page.

Imported by make_images.py, whose helpers it uses.
"""
from make_images import coverage, in_polygon
from shell_images import disc, gradient_rows, minus, plate, segment, union

# ---------------------------------------------------------------- title bar

TITLE_HEIGHT = 65


def title_background():
    """Behind the stock name and the tabs: dark blue, lighter at the top,
    with a bright rule at the foot that the panels below hang from."""
    width, height = 16, TITLE_HEIGHT
    rows = gradient_rows(width, height, (34, 44, 70), (8, 12, 24))
    rows[0] = [(70, 84, 116, 255)] * width
    rows[-2] = [(40, 80, 150, 255)] * width
    rows[-1] = [(4, 6, 12, 255)] * width
    return width, height, rows


def title_tab(top, bottom, edge):
    """One tab of the title bar; the title is drawn over it."""
    return plate(66, 42, 6, top, bottom, edge=edge)


def more_titles():
    """The right end of the title bar: a darker slot with a double chevron,
    paging on to the tabs that do not fit."""
    width, height = 20, TITLE_HEIGHT
    rows = gradient_rows(width, height, (26, 34, 56), (6, 9, 18))
    for y in range(height):
        rows[y][0] = (80, 96, 130, 255)
    mid = height / 2.0
    chevrons = union(*[in_polygon([(x0, mid - 6), (x0 + 2.5, mid - 6), (x0 + 7.5, mid),
                                   (x0 + 2.5, mid + 6), (x0, mid + 6), (x0 + 5, mid)])
                       for x0 in (4.0, 10.0)])
    cov = coverage(width, height, chevrons)
    mark = (230, 236, 246)
    for y in range(height):
        for x in range(width):
            m = cov[y][x]
            if m:
                r, g, b, _ = rows[y][x]
                rows[y][x] = tuple(round(c + (t - c) * m) for c, t in zip((r, g, b), mark)) + (255,)
    return width, height, rows


# ---------------------------------------------------------------- button strip

STRIP_BUTTON = (46, 30)
STOCK_BUTTON = (76, 30)  # wide enough for a four-character title


def strip_button(width, height, pressed):
    if pressed:
        return plate(width, height, 5, (232, 70, 40), (150, 22, 6), edge=(110, 16, 4))
    return plate(width, height, 5, (70, 78, 96), (28, 32, 42), edge=(108, 116, 136))


def find_glass():
    """The search button's magnifying glass, light on the button's plate."""
    size = 22
    glass = union(minus(disc(9.0, 9.0, 7.0), disc(9.0, 9.0, 4.6)), segment(14.0, 14.0, 19.5, 19.5, 3.2))
    r, g, b = (240, 240, 244)
    return size, size, [[(r, g, b, round(255 * c)) for c in row] for row in coverage(size, size, glass)]


# ---------------------------------------------------------------- finance panel

FINANCE_ROW = 20
FINANCE_HEIGHT = 738


def finance_background():
    """Alternate bands behind the 37 rows of figures, each with a faint rule
    at its foot, so a label and its value read as one line."""
    width, height = 4, FINANCE_HEIGHT
    rows = []
    for y in range(height):
        row_index, within = divmod(y, FINANCE_ROW)
        if within == FINANCE_ROW - 1:
            colour = (44, 52, 70)
        elif row_index % 2:
            colour = (20, 25, 38)
        else:
            colour = (12, 15, 24)
        rows.append([colour + (255,)] * width)
    return width, height, rows


# ---------------------------------------------------------------- chart labels

LABEL_COLOUR = (39, 74, 144)


def label_plate():
    """Behind the chart's indicator, period and date labels: the label
    colour, a little lighter on top, with rounded ends."""
    lighter = tuple(min(255, c + 40) for c in LABEL_COLOUR)
    darker = tuple(max(0, c - 14) for c in LABEL_COLOUR)
    return plate(40, 20, 4, lighter, darker, edge=(24, 48, 100))


IMAGES = {
    "证券标题背景.png": title_background,
    "QMBReportHQBtn.png": lambda: title_tab((58, 82, 134), (22, 34, 66), (96, 122, 176)),
    "QMBReportHQBtnEx.png": lambda: title_tab((52, 66, 84), (20, 26, 36), (92, 104, 124)),
    "中间按钮.png": lambda: title_tab((90, 44, 40), (44, 16, 14), (140, 80, 70)),
    "QMBTabBarBtnMore.png": more_titles,
    "顶部按钮.png": lambda: strip_button(*STRIP_BUTTON, False),
    "顶部按钮_选中状态.png": lambda: strip_button(*STRIP_BUTTON, True),
    "QMBNavStockBG.png": lambda: strip_button(*STOCK_BUTTON, False),
    "QMBNavFindButton.png": find_glass,
    "财务背景.png": finance_background,
    "按钮背景_指标.png": label_plate,
}
