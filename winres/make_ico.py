#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes an XPM picture of ours as a Windows icon (.ico) for the resource compiler.

    make_ico.py program.xpm vantrell.ico

The icon holds the picture at 16, 24, 32, 48, 64, 128 and 256 pixels as 32-bit images with alpha, the 256 one
as PNG (as Windows stores its own; a bitmap would be 256 KiB). The drawing is pixel art at 32 pixels: larger
sizes repeat pixels, smaller ones average them, so each size stays crisp where it can. Only
the XPM that resources/draw_pictures.py writes is read: one character a pixel, colours "#RRGGBB" or None.
"""
import re
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
PNG_FROM = 256


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            colours[key] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colours[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
        else:
            raise SystemExit(f"{path}: colour {value!r} is not #RRGGBB or None")
    rows = strings[1 + ncolours:1 + ncolours + height]
    if len(rows) != height or any(len(r) != width * cpp for r in rows):
        raise SystemExit(f"{path}: picture rows do not match {width}x{height}")
    return [[colours[r[x * cpp:(x + 1) * cpp]] for x in range(width)] for r in rows]


def scaled(pixels, size):
    """Pixel repeats up to a multiple of `size`, then a box average down to it (weighted by alpha)."""
    height, width = len(pixels), len(pixels[0])
    up = 1
    while (width * up) % size or (height * up) % size:
        up += 1
    big = [[pixels[y // up][x // up] for x in range(width * up)] for y in range(height * up)]
    box_x, box_y = width * up // size, height * up // size
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            cell = [big[y * box_y + j][x * box_x + i] for j in range(box_y) for i in range(box_x)]
            alpha = sum(p[3] for p in cell)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            rgb = tuple(round(sum(p[c] * p[3] for p in cell) / alpha) for c in range(3))
            row.append(rgb + (round(alpha / len(cell)),))
        out.append(row)
    return out


def dib(pixels):
    """An icon image: a BITMAPINFOHEADER of twice the height, BGRA rows bottom-up, then the 1-bit AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def png(pixels):
    """An icon image as a PNG file: 8-bit RGBA, no filter."""
    size = len(pixels)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: make_ico.py in.xpm out.ico")
    pixels = read_xpm(sys.argv[1])
    images = [(size, (png if size >= PNG_FROM else dib)(scaled(pixels, size))) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    with open(sys.argv[2], "wb") as f:
        f.write(directory + entries + data)


if __name__ == "__main__":
    main()
