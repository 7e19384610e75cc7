"""The single-stock screens' pictures: the title-bar buttons of the
single-stock area (time-share/K-line switch and company data, normal and
pressed), its add-to-own-stocks mark, and the information panel's tab
backgrounds and the rule between its tabs and its list; the single-stock
page's time-share and K-line buttons above its chart, plain and chosen, and
the light button that shows or hides its information panel; the intraday
list's heading band and list background, and the dimming mask the home
page's dialogs (an article opened from that list) show over the window.

The sizes are the ones the screens lay out by: the title-bar buttons are
30 points high in the 30-point bar and wide enough for "K线", "分时" and
"F10" in bold 16; the tabs fill 160 − 6 (the strip's corner image) − 2 (the
rule) = 152 by 36 points; the page's chart buttons are 73 x 25 side by side,
its information switch 110 x 25 with a dark title over it.

Imported by make_images.py, whose helpers it uses.
"""
from shell_images import box, disc, gradient_rows, minus, plate, union, glyph

NAV_BUTTON = (56, 30)
TAB = (152, 36)
CHART_BUTTON = (73, 25)
SWITCH_BUTTON = (110, 25)


def nav_button(pressed):
    width, height = NAV_BUTTON
    if pressed:
        return plate(width, height, 5, (30, 60, 120), (60, 104, 180), edge=(20, 36, 70))
    return plate(width, height, 5, (72, 96, 140), (34, 48, 80), edge=(20, 30, 52))


def add_mark():
    """A plus in a ring: the stock is not yet among the own stocks."""
    size = 26
    c = size / 2
    ring_shape = minus(disc(c, c, 11.5), disc(c, c, 9.5))
    plus = union(box(c - 1.4, c - 6, c + 1.4, c + 6), box(c - 6, c - 1.4, c + 6, c + 1.4))
    return glyph(size, union(ring_shape, plus), (255, 200, 70))


def tab(selected):
    width, height = TAB
    if selected:
        return plate(width, height, 3, (70, 110, 180), (32, 60, 118), edge=(110, 150, 210))
    return plate(width, height, 3, (58, 58, 62), (34, 34, 38), edge=(24, 24, 26))


def tab_rule():
    """The rule right of the tabs: dark with a light inner line."""
    width, height = 2, 8
    rows = [[(10, 10, 12, 255), (90, 90, 96, 255)] for _ in range(height)]
    return width, height, rows


def chart_button(chosen):
    """A tab above the page's chart: dark slate when not chosen, bright blue when chosen."""
    width, height = CHART_BUTTON
    if chosen:
        return plate(width, height, 4, (74, 128, 210), (28, 66, 138), edge=(120, 170, 236))
    return plate(width, height, 4, (58, 64, 76), (24, 28, 36), edge=(92, 100, 116))


def info_switch():
    """A light grey key; its title is drawn in near-black."""
    width, height = SWITCH_BUTTON
    return plate(width, height, 5, (236, 238, 242), (186, 190, 198), edge=(140, 146, 156))


def intraday_head():
    """Behind the list's headings: a dark slate band, 31 points high, with a
    light rule at its foot."""
    width, height = 8, 31
    rows = gradient_rows(width, height, (54, 58, 66), (26, 28, 34))
    rows[-1] = [(96, 100, 110, 255)] * width
    return width, height, rows


def intraday_back():
    """The list's tile: near-black, one 31-point row high."""
    width, height = 8, 31
    return width, height, gradient_rows(width, height, (14, 14, 16), (6, 6, 8))


def dialog_mask():
    """Half-dark cover of the window behind a home dialog."""
    width, height = 1024, 1024
    return width, height, [[(0, 0, 0, 150)] * width for _ in range(height)]


IMAGES = {
    "QMBNavButtonBG.png": lambda: nav_button(False),
    "QMBNavButtonBGHight.png": lambda: nav_button(True),
    "QMBNavAddStock.png": add_mark,
    "VQPLPZZX_Select.png": lambda: tab(True),
    "VQPLPZZX_UnSelect.png": lambda: tab(False),
    "盘中资讯_分隔线.png": tab_rule,
    "行情大图按钮_分时.png": lambda: chart_button(False),
    "行情大图按钮_分时选中.png": lambda: chart_button(True),
    "行情大图按钮_K线.png": lambda: chart_button(False),
    "行情大图按钮_K线选中.png": lambda: chart_button(True),
    "QMBSysSettingButton.png": info_switch,
    "盘中资讯_标题背景.png": intraday_head,
    "盘中资讯背景.png": intraday_back,
    "masque_black.png": dialog_mask,
}
