"""The news centre's pictures: the first-level column's row backgrounds (and the
chosen row of the quote panels' information lists),
bottom line and right edge line, its icons (plain and selected), the
selection background and accessory buttons of the white columns, the
shadow strip on the left edge of the sliding cards, the page backgrounds
of both orientations, the video page's caption divider and film frame,
and the logo of the article page (a GIF, which the article page names).

The first-level column shows light grey text on a dark ground, so its
pictures are dark; the white columns' selection is a deep blue with white
text on it.

Imported by make_images.py; `python3 news_images.py [bundle folder]`
writes these alone.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import coverage, in_polygon, rounded  # noqa: E402
from shell_images import (box, disc, gradient_rows, minus, polyline, ring,  # noqa: E402
                          segment, union)

ICON = 32
ICON_PLAIN = (201, 202, 202)     # the column's text colour
ICON_SELECTED = (255, 176, 64)
MENU_TOP, MENU_BOTTOM = (48, 50, 56), (30, 31, 36)
SELECTION_TOP, SELECTION_BOTTOM = (46, 104, 186), (22, 64, 132)
FIRM_RED = (213, 38, 9)


# ---------------------------------------------------------------- first-level column

def menu_selected():
    """Behind the first-level rows: a dark plate with a red mark at the left."""
    width, height = 230, 50
    rows = gradient_rows(width, height, MENU_TOP, MENU_BOTTOM)
    for y in range(height):
        for x in range(4):
            rows[y][x] = FIRM_RED + (255,)
    return width, height, rows


def gray_cell():
    width, height = 230, 50
    return width, height, gradient_rows(width, height, (40, 40, 42), (34, 34, 36))


def red_cell():
    """The chosen row of the quote panels' information lists."""
    width, height = 230, 50
    return width, height, gradient_rows(width, height, (176, 36, 20), (128, 22, 12))


def menu_bottom_line():
    """Transparent but for a dark rule and a faint light one under it at the foot."""
    width, height = 230, 49
    clear = (0, 0, 0, 0)
    rows = [[clear] * width for _ in range(height)]
    rows[height - 2] = [(18, 18, 20, 255)] * width
    rows[height - 1] = [(70, 72, 78, 255)] * width
    return width, height, rows


def menu_edge_line():
    """The first column's right edge: a dark line beside a faint light one."""
    width, height = 2, 1024
    return width, height, [[(16, 16, 18, 255), (66, 68, 74, 255)] for _ in range(height)]


def icon_shapes():
    briefcase = union(minus(rounded(26, 18, 3), box(0, 7, 26, 8.6)),
                      minus(box(9, -6, 17, 0.5), box(11, -4, 15, 1)))
    clock = union(ring(16, 16, 13, 2.4), segment(16, 16, 16, 8, 2.4), segment(16, 16, 22, 19, 2.4))
    memo = minus(rounded(20, 26, 2.5), union(box(4, 6, 16, 7.8), box(4, 11, 16, 12.8), box(4, 16, 12, 17.8)))
    paper = minus(in_polygon([(0, 0), (14, 0), (20, 6), (20, 26), (0, 26)]),
                  union(box(4, 11, 16, 12.8), box(4, 16, 16, 17.8), box(4, 21, 12, 22.8)))
    star = in_polygon([(16, 3), (19.4, 12), (29, 12.3), (21.4, 18.3), (24.2, 27.8),
                       (16, 22.2), (7.8, 27.8), (10.6, 18.3), (3, 12.3), (12.6, 12)])
    globe = union(ring(16, 16, 13, 2.2), segment(3.5, 16, 28.5, 16, 2),
                  lambda px, py: abs(((px - 16) / 6) ** 2 + ((py - 16) / 13) ** 2 - 1) <= 0.28)
    book = union(in_polygon([(3, 7), (15, 9), (15, 27), (3, 25)]), in_polygon([(17, 9), (29, 7), (29, 25), (17, 27)]))
    pie = union(minus(disc(15, 17, 12), in_polygon([(15, 17), (15, 3), (29, 3), (29, 17)])),
                in_polygon([(17.5, 14.5), (17.5, 2.5), (29.5, 14.5)]))
    eye = minus(union(lambda px, py: ((px - 16) / 14) ** 2 + ((py - 16) / 8) ** 2 <= 1),
                minus(ring(16, 16, 6.5, 2.2), disc(16, 16, 0)))
    eye = union(minus(eye, disc(16, 16, 6.5)), disc(16, 16, 3.2))
    magnifier = union(ring(13, 13, 10, 2.6), segment(20, 20, 28, 28, 4))
    calculator = minus(rounded(22, 28, 3), union(box(4, 4, 18, 10),
                                                 *[box(4 + 5 * c, 13 + 4.5 * r, 7.5 + 5 * c, 15.5 + 4.5 * r)
                                                   for c in range(3) for r in range(3)]))
    cap = union(in_polygon([(2, 12), (16, 6), (30, 12), (16, 18)]), box(9, 14, 23, 22),
                segment(27, 12.5, 27, 22, 1.6))
    play = minus(rounded(28, 22, 4), in_polygon([(11, 5), (20, 11), (11, 17)]))
    heart = union(disc(11, 12, 6.5), disc(21, 12, 6.5), in_polygon([(4.8, 14.5), (27.2, 14.5), (16, 27)]))
    return {
        "持仓股资讯": lambda px, py: briefcase(px - 3, py - 10),
        "实时资讯": clock,
        "交易备忘": lambda px, py: memo(px - 6, py - 3),
        "高层内参": lambda px, py: paper(px - 6, py - 3),
        "证券特色": star,
        "国际资讯": globe,
        "精华周刊": book,
        "投资组合": pie,
        "朔禾视点": eye,
        "朔禾特色研究": magnifier,
        "投资工具": lambda px, py: calculator(px - 5, py - 2),
        "投资学堂": cap,
        "icon_朔禾视频": lambda px, py: play(px - 2, py - 5),
        "自选股资讯": heart,
    }


def icon(shape, colour):
    cov = coverage(ICON, ICON, shape)
    r, g, b = colour
    return ICON, ICON, [[(r, g, b, round(255 * c)) for c in row] for row in cov]


# ---------------------------------------------------------------- white columns

def selection_background():
    width, height = 16, 55
    return width, height, gradient_rows(width, height, SELECTION_TOP, SELECTION_BOTTOM)


def access_button(selected):
    """A chevron in a ring: grey on the white rows, white on the selection."""
    colour = (255, 255, 255) if selected else (150, 150, 156)
    shape = union(ring(20, 20, 13, 2.2), polyline([(17, 12.5), (24.5, 20), (17, 27.5)], 3))
    cov = coverage(40, 40, shape)
    r, g, b = colour
    return 40, 40, [[(r, g, b, round(255 * c)) for c in row] for row in cov]


# ---------------------------------------------------------------- cards and page

def card_shadow():
    """Left of a card: clear at the far side, darkening towards the card's edge."""
    width, height = 30, 898
    row = [(0, 0, 0, round(150 * ((x + 1) / width) ** 2)) for x in range(width)]
    return width, height, [list(row) for _ in range(height)]


def page_background(width, height):
    return width, height, gradient_rows(width, height, (44, 46, 52), (16, 17, 20))


# ---------------------------------------------------------------- the video page's player card

def video_divider():
    """Under the caption: a grey rule with a white one below it."""
    width, height = 512, 3
    return width, height, [[(200, 200, 204, 255)] * width, [(170, 170, 176, 255)] * width,
                           [(255, 255, 255, 255)] * width]


def video_frame():
    """Around the film: a dark rounded plate whose middle the player covers."""
    width, height = 512, 384
    cov = coverage(width, height, rounded(width, height, 10))
    top, bottom = (70, 72, 80), (28, 29, 34)
    rows = []
    for y, row in enumerate(cov):
        t = y / (height - 1)
        r, g, b = (round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        rows.append([(r, g, b, round(255 * c)) for c in row])
    return width, height, rows


# ---------------------------------------------------------------- the article page's logo

LOGO_SIZE = 40


def logo_levels():
    """The logo as a blend from white (0.0) to the firm's red (1.0) per pixel:
    a red disc with a white sail in it."""
    c = LOGO_SIZE / 2
    red = coverage(LOGO_SIZE, LOGO_SIZE, disc(c, c, c - 1))
    sail = coverage(LOGO_SIZE, LOGO_SIZE, union(in_polygon([(19, 7), (19, 27), (9, 27)]),
                                                  in_polygon([(21.5, 10), (21.5, 27), (31, 27)]),
                                                  in_polygon([(8, 29), (32, 29), (28, 33), (12, 33)])))
    return [[red[y][x] * (1 - sail[y][x]) for x in range(LOGO_SIZE)] for y in range(LOGO_SIZE)]


def lzw_codes(indices, min_code_size):
    """GIF's variable-width LZW: the codes, each with its width in bits."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    out = [(clear, width)]
    next_code = end + 1
    current = ()
    for index in indices:
        grown = current + (index,)
        if grown in table:
            current = grown
            continue
        out.append((table[current], width))
        if next_code == 4096:
            # The table is full: start again, as the decoder will.
            out.append((clear, width))
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            width = min_code_size + 1
        else:
            table[grown] = next_code
            if next_code == 1 << width and width < 12:
                width += 1
            next_code += 1
        current = (index,)
    if current:
        out.append((table[current], width))
    out.append((end, width))
    return out


def pack_codes(codes):
    data, acc, bits = bytearray(), 0, 0
    for code, width in codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        data.append(acc & 0xFF)
    return bytes(data)


def gif_bytes(width, height, palette, indices):
    """A GIF89a of one image; palette of 2 ** n colours, indices row by row."""
    bits = max(1, (len(palette) - 1).bit_length())
    min_code_size = max(2, bits)
    colours = b"".join(bytes(c) for c in palette) + b"\0\0\0" * ((1 << bits) - len(palette))
    header = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    image = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    data = pack_codes(lzw_codes(indices, min_code_size))
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255))
    return header + colours + image + bytes((min_code_size,)) + blocks + b"\0;"


def logo_gif():
    levels = 16
    palette = [tuple(round(255 + (c - 255) * i / (levels - 1)) for c in FIRM_RED) for i in range(levels)]
    indices = [round(v * (levels - 1)) for row in logo_levels() for v in row]
    return gif_bytes(LOGO_SIZE, LOGO_SIZE, palette, indices)


IMAGES = {
    "menu_bg.png": menu_selected,
    "QMBGrayCellBack.png": gray_cell,
    "QMBRedCellBack.png": red_cell,
    "菜单底线.png": menu_bottom_line,
    "左菜单竖线.png": menu_edge_line,
    "资讯选中背景.png": selection_background,
    "QMBAccessButtonB.png": lambda: access_button(False),
    "QMBAccessButtonF.png": lambda: access_button(True),
    "资讯阴影.png": card_shadow,
    "背景_大.png": lambda: page_background(1024, 768),
    "背景_大竖.png": lambda: page_background(768, 1024),
    "视频_分隔线.png": video_divider,
    "视频边框1.png": video_frame,
}
for _name, _shape in icon_shapes().items():
    _selected = _name + ("_选中" if _name.startswith("icon_") else "_hover")
    IMAGES[_name + ".png"] = lambda s=_shape: icon(s, ICON_PLAIN)
    IMAGES[_selected + ".png"] = lambda s=_shape: icon(s, ICON_SELECTED)

# Files that are not PNG pictures: name -> bytes.
FILES = {"logo.gif": logo_gif}


def write_files(files):
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "bundle")
    os.makedirs(out, exist_ok=True)
    for name, make in files.items():
        data = make()
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    from make_images import write_images
    write_images(IMAGES)
    write_files(FILES)
