#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's pictures as XPM files beside this script.

The pictures are pixel art: shapes are filled, then every shape gets a one-pixel outline and a lit top-left and a
shaded bottom-right edge, which keeps them crisp at their real size. Run it again after changing a drawing:
    python3 resources/draw_pictures.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[None] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def paint(self, shape, fill, outline=None, light=None, dark=None):
        """Fills a set of (x, y) pixels; its border gets the outline, the pixels just inside it light or dark."""
        def inside(p):
            return p in shape

        for (x, y) in shape:
            edge = not all(inside(q) for q in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
            colour = fill
            if edge and outline:
                colour = outline
            elif light and (not inside((x - 2, y)) or not inside((x, y - 2))):
                colour = light
            elif dark and (not inside((x + 2, y)) or not inside((x, y + 2))):
                colour = dark
            self.put(x, y, colour)

    def write(self, name, palette):
        """palette: colour name -> (XPM character, #RRGGBB or None for transparent)."""
        used = {c for row in self.px for c in row}
        keys = [k for k in palette if k in used or (k is None and None in used)]
        var = os.path.splitext(name)[0].replace("-", "_")
        lines = ["/* XPM */", "static const char *%s[] = {" % var,
                 '"%d %d %d 1",' % (self.w, self.h, len(keys))]
        for k in keys:
            ch, value = palette[k]
            lines.append('"%s c %s",' % (ch, value if value else "None"))
        for y, row in enumerate(self.px):
            text = "".join(palette[c][0] for c in row)
            lines.append('"%s"%s' % (text, "," if y < self.h - 1 else "};"))
        with open(os.path.join(HERE, name), "w", encoding="ascii") as f:
            f.write("\n".join(lines) + "\n")
        assert len(keys) <= 16, name


def rect(x0, y0, x1, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


def disc(cx, cy, r):
    return {(x, y) for x in range(math.floor(cx - r), math.ceil(cx + r) + 1)
            for y in range(math.floor(cy - r), math.ceil(cy + r) + 1)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r}


def parse(rows, origin=(0, 0)):
    """A hand-drawn shape: any character but '.' is part of it."""
    ox, oy = origin
    return {(ox + x, oy + y) for y, row in enumerate(rows) for x, ch in enumerate(row) if ch != "."}


# --- the program icon: a yellow padlock with two grey keys -------------------------------------------------------
ICON = {None: (" ", None), "black": ("k", "#000000"),
        "yellow": ("Y", "#FFD21F"), "lightyellow": ("L", "#FFF3A0"), "darkyellow": ("D", "#C99400"),
        "brass": ("B", "#9C7000"), "steel": ("g", "#C4C4C4"), "shine": ("w", "#FFFFFF"),
        "shade": ("G", "#7E7E7E"), "edge": ("d", "#3C3C3C")}


KEY = [
    "..ddddd..",
    ".dwwwggd.",
    "dwgdddgGd",
    "dwd...dGd",
    "dgd...dGd",
    "dgd...dGd",
    "dggdddgGd",
    ".dgGGGGd.",
    "..ddgGdd.",
    "...dwGd..",
    "...dwGd..",
    "...dwGd..",
    "...dwGd..",
    "...dwGddd",
    "...dwGGGd",
    "...dwGddd",
    "...dwGd..",
    "...dwGddd",
    "...dwGGGd",
    "...dwGddd",
    "...dddd..",
]
KEY_COLOURS = {"d": "edge", "w": "shine", "g": "steel", "G": "shade"}


def stamp(canvas, rows, colours, x0, y0):
    """Copies a hand-drawn picture; '.' leaves what is under it."""
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != ".":
                canvas.put(x0 + x, y0 + y, colours[ch])


def draw_program():
    c = Canvas(32, 32)
    shackle = (disc(9.5, 8.5, 6.2) - disc(9.5, 8.5, 2.4)) | rect(4, 8, 7, 15) | rect(12, 8, 15, 15)
    shackle -= rect(8, 9, 11, 31)
    c.paint(shackle, "darkyellow", "black")
    # A round bar: its outer half catches the light, its inner half is in shade.
    for (x, y) in shackle:
        if c.px[y][x] != "black":
            r = math.hypot(x - 9.5, y - 8.5) if y <= 8.5 else abs(x - 9.5)
            c.put(x, y, "yellow" if r > 4.3 else "brass")
    body = rect(1, 14, 18, 30) - {(1, 14), (18, 14), (1, 30), (18, 30)}
    c.paint(body, "yellow", "black", "lightyellow", "darkyellow")
    c.paint(disc(9.5, 20.5, 1.9) | rect(9, 21, 10, 25), "black")
    stamp(c, KEY, KEY_COLOURS, 23, 1)
    stamp(c, KEY, KEY_COLOURS, 19, 10)
    c.write("program.xpm", ICON)


# --- the menu pictures, 24 by 24 ---------------------------------------------------------------------------------
MENU = {None: (" ", None), "black": ("k", "#000000"), "white": ("w", "#FFFFFF"), "paper": ("p", "#E8E8E8"),
        "ink": ("i", "#8A8A8A"),
        "blue": ("b", "#3C78D8"), "lightblue": ("l", "#9CC2F4"), "darkblue": ("n", "#1E4C9C"),
        "navy": ("N", "#102850"),
        "red": ("R", "#D02020"), "pink": ("r", "#FF9A9A"), "darkred": ("d", "#781010"),
        "yellow": ("Y", "#FFD21F"), "gold": ("y", "#F0A000"), "lightyellow": ("L", "#FFF3A0"),
        "slate": ("s", "#2E3444"), "lightslate": ("S", "#5A6480"), "darkslate": ("z", "#181B24"),
        "face": ("f", "#222A40"), "grey": ("g", "#9A9A9A")}

BOOK = [
    ".kkkk........kkkk.",
    "kwwwwkkk..kkkwwwwk",
    "kwwwwwwwkkwwwwwwwk",
    "kwiiiiwwkkwwiiiiwk",
    "kwwwwwwwkkwwwwwwwk",
    "kwiiiiiwkkwiiiiiwk",
    "kwwwwwwwkkwwwwwwwk",
    "kwiiiwwwkkwwwiiiwk",
    "kwwwwwwwkkwwwwwwwk",
    "kwwwwwwwkkwwwwwwwk",
    "RkkkkkkkRRkkkkkkkR",
    "dRRRRRRRRRRRRRRRRd",
    ".dddddddddddddddd.",
]
BOOK_COLOURS = {"k": "black", "w": "white", "p": "paper", "i": "ink", "R": "red", "d": "darkred"}


def draw_menu_open():
    c = Canvas(24, 24)
    tab = rect(1, 2, 8, 5) - {(1, 2), (8, 2)}
    c.paint(tab, "blue", "navy", "lightblue", "darkblue")
    back = rect(0, 4, 19, 19) - {(0, 19), (19, 19)}
    c.paint(back, "blue", "navy", "lightblue", "darkblue")
    stamp(c, BOOK, BOOK_COLOURS, 6, 10)
    c.write("menu-open.xpm", MENU)


def draw_lantern(c):
    """The dark box both cipher commands show; its face is left for the sign."""
    c.paint(disc(11.5, 2.5, 2.6) - disc(11.5, 2.5, 1.1), "slate", "black")
    cap = {(x, y) for y in range(4, 7) for x in range(8 - (y - 4), 16 + (y - 4))}
    c.paint(cap, "slate", "black", "lightslate", "darkslate")
    c.paint(rect(5, 7, 18, 19), "slate", "black", "lightslate", "darkslate")
    c.paint(rect(7, 8, 16, 17), "face")
    base = {(x, y) for y in range(19, 23) for x in range(4 - (y == 22), 20 + (y == 22))}
    c.paint(base, "slate", "black", "lightslate", "darkslate")
    for (x, y), colour in (((11, 20), "pink"), ((12, 20), "red"), ((11, 21), "red"), ((12, 21), "darkred")):
        c.put(x, y, colour)


def draw_menu_encrypt():
    c = Canvas(24, 24)
    draw_lantern(c)
    c.paint(disc(11.5, 12.5, 2.6), "yellow")
    c.put(10, 11, "lightyellow")
    for ray in ((11, 8), (12, 8), (11, 17), (12, 17), (7, 12), (7, 13), (16, 12), (16, 13),
                (8, 9), (15, 9), (8, 16), (15, 16)):
        c.put(*ray, "yellow")
    c.write("menu-encrypt.xpm", MENU)


def draw_menu_decrypt():
    c = Canvas(24, 24)
    draw_lantern(c)
    c.paint(disc(11.5, 12.5, 3.6) - disc(13.3, 11.2, 3.0), "yellow")
    c.write("menu-decrypt.xpm", MENU)


def draw_menu_about():
    c = Canvas(24, 24)
    c.paint(rect(3, 5, 22, 21), "grey")
    c.paint(rect(1, 3, 21, 20), "white", "navy")
    c.paint(rect(2, 4, 20, 7), "blue", None, "lightblue", "darkblue")
    c.write("menu-about.xpm", MENU)


# --- the glyph of the choose-files button: a yellow open folder, 14 by 14 -----------------------------------------
# The button takes the colour of the glyph's bottom-left pixel as transparent, so the background is olive.
GLYPH = {None: (" ", "#808000"), "black": ("k", "#000000"), "yellow": ("Y", "#FFE45C"),
         "lightyellow": ("L", "#FFF6B8"), "darkyellow": ("D", "#C89A00"), "back": ("B", "#E0B020")}

FOLDER = [
    "..............",
    ".kkkk.........",
    "kLLLLkkkkkk...",
    "kLBBBLLLLLLk..",
    "kLBkkkkkkkkkkk",
    "kLkLLLLLLLLLLk",
    "kLkLYYYYYYYYDk",
    "kkLYYYYYYYYDk.",
    "kkLYYYYYYYYDk.",
    "kLYYYYYYYYDk..",
    "kLYYYYYYYYDk..",
    "kkkkkkkkkkkk..",
    "..............",
    "..............",
]


def draw_bitbtn_folder():
    c = Canvas(14, 14)
    stamp(c, FOLDER, {"k": "black", "Y": "yellow", "L": "lightyellow", "D": "darkyellow", "B": "back"}, 0, 0)
    c.write("bitbtn-folder.xpm", GLYPH)


if __name__ == "__main__":
    draw_program()
    draw_menu_open()
    draw_menu_encrypt()
    draw_menu_decrypt()
    draw_menu_about()
    draw_bitbtn_folder()
