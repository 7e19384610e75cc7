#!/usr/bin/env python3
"""Draws the images of the login screens: backgrounds, logos, the form and
registration panels, buttons and small icons. The buttons carry no text;
the screens put their titles on them.

make_images.py writes them with the other bundled images. Only the standard
library is used.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import coverage, in_polygon, png_bytes  # noqa: E402

RED = (213, 38, 9)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def box_alpha(x, y, width, height, radius):
    """Coverage of pixel (x, y) by a rounded rectangle, smoothed at the edge."""
    px, py = x + 0.5, y + 0.5
    cx = min(max(px, radius), width - radius)
    cy = min(max(py, radius), height - radius)
    d = math.hypot(px - cx, py - cy) - radius
    if px != cx or py != cy:
        return min(1.0, max(0.0, 0.5 - d))
    edge = min(px, py, width - px, height - py)
    return min(1.0, max(0.0, edge + 0.5))


def panel(width, height, radius, top, bottom, border, opacity=255, border_width=1.5):
    """A rounded panel: a vertical gradient inside a thin border."""
    rows = []
    for y in range(height):
        fill = mix(top, bottom, y / max(1, height - 1))
        row = []
        for x in range(width):
            outer = box_alpha(x, y, width, height, radius)
            if outer <= 0:
                row.append((0, 0, 0, 0))
                continue
            inner = box_alpha(x - border_width, y - border_width, width - 2 * border_width,
                              height - 2 * border_width, max(0, radius - border_width))
            colour = mix(border, fill, inner)
            row.append(colour + (round(opacity * outer),))
        rows.append(row)
    return width, height, rows


def form_box():
    """The form panel: dark, with a light strip at the foot for the firm's
    hotline and web address."""
    width, height, rows = panel(640, 330, 14, (60, 16, 14), (26, 8, 10), (150, 60, 50), opacity=215)
    strip_top = 276
    for y in range(strip_top, height):
        for x in range(width):
            r, g, b, a = rows[y][x]
            if a == 0:
                continue
            inner = box_alpha(x - 1.5, y - 1.5, width - 3, height - 3, 12.5)
            rows[y][x] = mix((150, 60, 50), (236, 226, 222), inner) + (a,)
    return width, height, rows


def button(width, height, colour, radius=6):
    light = mix(colour, (255, 255, 255), 0.35)
    dark = mix(colour, (0, 0, 0), 0.25)
    return panel(width, height, radius, light, dark, mix(colour, (0, 0, 0), 0.45))


def background(width, height):
    """The launch background: deep red to near black, with faint rising rays."""
    top, bottom = (120, 20, 14), (22, 8, 10)
    rows = []
    for y in range(height):
        base = mix(top, bottom, (y / (height - 1)) ** 0.8)
        row = []
        for x in range(width):
            ray = 0.5 + 0.5 * math.sin((x * 0.7 - y * 0.5) / 37.0)
            glow = max(0.0, 1.0 - math.hypot(x - width * 0.5, y - height * 0.28) / (width * 0.6))
            r, g, b = (min(255, round(c * (0.92 + 0.08 * ray) + 40 * glow * glow)) for c in base)
            row.append((r, g, b, 255))
        rows.append(row)
    return width, height, rows


def emblem(width, height, scale, colour, ox, oy):
    """The firm's sail and rising bars."""
    def shape(px, py):
        x, y = (px - ox) / scale, (py - oy) / scale
        sail = in_polygon([(30, 4), (30, 26), (12, 26)])(x, y) or in_polygon([(33, 8), (33, 26), (48, 26)])(x, y)
        hull = in_polygon([(8, 28), (54, 28), (48, 33), (14, 33)])(x, y)
        bars = any(x0 <= x <= x0 + 6 and top <= y <= 33 for x0, top in ((60, 22), (70, 14), (80, 6)))
        return sail or hull or bars
    cover = coverage(width, height, shape)
    return [[colour + (round(255 * c),) for c in row] for row in cover]


def logo():
    """The logo that slides in over the form: the emblem on a soft plate."""
    width, height = 360, 90
    _, _, plate = panel(width, height, 18, (255, 255, 255), (235, 228, 226), (200, 190, 188), opacity=60)
    mark = emblem(width, height, 2.0, (255, 255, 255), 90, 4)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            m = mark[y][x]
            p = plate[y][x]
            a = m[3] / 255.0
            row.append(mix(p[:3], m[:3], a) + (max(p[3], m[3]),))
        rows.append(row)
    return width, height, rows


def firm_logo():
    width, height = 120, 40
    return width, height, emblem(width, height, 1.0, (235, 225, 222), 14, 2)


def phone_icon():
    width, height = 16, 14
    def inside(px, py):
        return (3 <= px <= 13 and 1 <= py <= 13 and not (5 <= px <= 11 and 3 <= py <= 10))
    return width, height, [[(49, 7, 40, round(255 * c)) for c in row] for row in coverage(width, height, inside)]


def web_icon():
    width, height = 17, 14
    def inside(px, py):
        d = math.hypot(px - 8.5, py - 7)
        return 5.2 <= d <= 6.6 or (abs(px - 8.5) <= 0.7 and d <= 6.6) or (abs(py - 7) <= 0.7 and d <= 6.6)
    return width, height, [[(49, 7, 40, round(255 * c)) for c in row] for row in coverage(width, height, inside)]


def check_code_back():
    width, height = 62, 27
    _, _, rows = panel(width, height, 4, (70, 90, 130), (40, 52, 80), (20, 26, 40))
    for y in range(height):
        for x in range(width):
            r, g, b, a = rows[y][x]
            if a and (x * 7 + y * 13) % 11 == 0:
                rows[y][x] = (min(255, r + 40), min(255, g + 40), min(255, b + 40), a)
    return width, height, rows


def auto_login_back():
    """The automatic login's backdrop in the dark style: near black with a
    faint emblem above the spinner."""
    width, height = 320, 416
    _, _, rows = panel(width, height, 0, (34, 34, 36), (18, 18, 20), (34, 34, 36), border_width=0)
    mark = emblem(width, height, 1.6, (120, 40, 30), 80, 110)
    for y in range(height):
        for x in range(width):
            a = mark[y][x][3] / 255.0
            if a:
                rows[y][x] = mix(rows[y][x][:3], mark[y][x][:3], a) + (255,)
    return width, height, rows


def link_plate(width, height):
    """A quiet plate under a text link: light, with a thin underline."""
    _, _, rows = panel(width, height, 4, (250, 250, 250), (238, 238, 240), (220, 220, 224), opacity=200)
    for x in range(8, width - 8):
        rows[height - 4][x] = (42, 111, 208, 255)
    return width, height, rows


IMAGES = {
    "Default-Landscape.png": lambda: background(1024, 768),
    "Default-Portrait.png": lambda: background(768, 1024),
    "logo.png": logo,
    "logo_vq.png": firm_logo,
    "login_box2.png": form_box,
    "login_black.png": lambda: panel(450, 200, 10, (48, 48, 52), (20, 20, 22), (90, 90, 96), opacity=235),
    "验证码背景.png": check_code_back,
    "登录_点击状态.png": lambda: button(102, 36, RED),
    "取消_点击状态.png": lambda: button(102, 36, (110, 110, 116)),
    "login_onlyhq.png": lambda: button(100, 34, (40, 110, 190)),
    "提示窗口_按钮.png": lambda: button(125, 30, (235, 235, 238)),
    "服务账户注册_未选状态.png": lambda: button(100, 32, (200, 120, 30)),
    "服务账户注册_点击状态.png": lambda: button(100, 32, (150, 84, 18)),
    "login_phone.png": phone_icon,
    "login_website.png": web_icon,
    "注册框.png": lambda: panel(322, 175, 10, (250, 250, 250), (226, 226, 230), (150, 150, 156)),
    "注册框_帮助框.png": lambda: panel(322, 290, 10, (255, 252, 236), (240, 236, 214), (170, 160, 120)),
    "注册框_资料填写.png": lambda: panel(322, 300, 10, (250, 250, 250), (226, 226, 230), (150, 150, 156)),
    "注册框_资料填写1.png": lambda: panel(322, 300, 10, (250, 250, 250), (226, 226, 230), (150, 150, 156)),
    "注册_返回按钮_点击状态.png": lambda: button(60, 28, (110, 110, 116)),
    "注册_验证按钮_点击状态.png": lambda: button(110, 30, RED),
    "注册_下一步_点击状态.png": lambda: button(66, 32, RED),
    "注册_完成_点击状态.png": lambda: button(66, 32, RED),
    "QMBAutoLogin.png": auto_login_back,
    # The registration page's two buttons: ready (F) and pausing after a press (B).
    "QMBSendRegisterF.png": lambda: button(104, 44, (240, 240, 242)),
    "QMBSendRegisterB.png": lambda: button(104, 44, (150, 150, 156)),
    "QMBNowRegisterF.png": lambda: button(160, 40, (245, 196, 120)),
    "QMBNowRegisterB.png": lambda: button(160, 40, (150, 150, 156)),
    "QMBNotReceivedB.png": lambda: link_plate(180, 24),
}

