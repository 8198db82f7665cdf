#!/usr/bin/env python3
"""Draws the tuning program's bitmaps and icons into a folder.

make_artwork.py OUTDIR  writes title bands, close and minimise buttons (normal
and hover), the page-tree images, the slider channel and thumb, and the
program icons, as 24-bit BMP and 32-bit ICO files.
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)


def bmp_bytes(width, height, pixel):
    """pixel(x, y) -> (r, g, b), y from the top."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 54) + header + data


def ico_bytes(size, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixel(x, y)
            xor += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    andmask = b"\0" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + bytes(xor) + andmask
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def band(height=27):
    top, bottom = (86, 140, 196), (36, 84, 150)
    return lambda x, y: mix(top, bottom, y / (height - 1))


def framed_button(width, height, hover, glyph):
    base = (206, 68, 60) if hover else (120, 150, 190)
    if glyph == "minimise":
        base = (90, 160, 230) if hover else (120, 150, 190)

    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return (40, 70, 110)
        cx, cy = x - width // 2, y - height // 2
        if glyph == "close" and abs(abs(cx) - abs(cy)) < 1 and abs(cx) <= 4:
            return (255, 255, 255)
        if glyph == "minimise" and cy in (3, 4) and abs(cx) <= 5:
            return (255, 255, 255)
        return mix(base, (255, 255, 255), 0.25 * (1 - y / height))
    return pixel


def tree_images(x, y):
    cell, local = divmod(x, 16)
    selected = cell == 1
    if 3 <= local <= 12 and 2 <= y <= 13:
        if local in (3, 12) or y in (2, 13):
            return (60, 80, 120)
        return (250, 200, 80) if selected else (200, 215, 235)
    return MAGENTA


def channel(width=100, height=11):
    def pixel(x, y):
        if 4 <= y <= 6:
            return (150, 165, 185) if y != 5 else (110, 125, 150)
        return (234, 239, 243)
    return pixel


def thumb(x, y, width=10, height=11):
    # The corners carry the key colour (pixel 0, 0) so they drop out.
    if (x, y) in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        return MAGENTA
    if x in (0, width - 1) or y in (0, height - 1):
        return (40, 70, 110)
    return mix((120, 170, 230), (50, 100, 170), y / (height - 1))


def logo(x, y):
    cx, cy = x - 15.5, y - 15.5
    r2 = cx * cx + cy * cy
    if r2 > 15.5 * 15.5:
        return (0, 0, 0, 0)
    if r2 < 6 * 6:
        return (250, 250, 255, 255)
    return (40, 100, 180, 255) if r2 > 12 * 12 else (90, 150, 220, 255)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "title_left.bmp": bmp_bytes(16, 27, band()),
        "title_middle.bmp": bmp_bytes(16, 27, band()),
        "title_right.bmp": bmp_bytes(16, 27, band()),
        "close.bmp": bmp_bytes(23, 19, framed_button(23, 19, False, "close")),
        "close_hover.bmp": bmp_bytes(23, 19, framed_button(23, 19, True, "close")),
        "minimise.bmp": bmp_bytes(21, 19, framed_button(21, 19, False, "minimise")),
        "minimise_hover.bmp": bmp_bytes(21, 19, framed_button(21, 19, True, "minimise")),
        "tree.bmp": bmp_bytes(32, 16, tree_images),
        "slider_channel.bmp": bmp_bytes(100, 11, channel()),
        "slider_thumb.bmp": bmp_bytes(10, 11, thumb),
        "logo.ico": ico_bytes(32, logo),
    }
    for name, data in files.items():
        path = os.path.join(out, name)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)


if __name__ == "__main__":
    main()
