#!/usr/bin/env python3
"""Draws the player's skin bitmaps into a folder as 24-bit BMP files.

make_artwork.py OUTDIR  writes one file per bitmap id (b<id>.bmp), their list for the
resource script (artwork.rc) at the sizes
the window lays them out at, and the program icon (player.ico). Buttons come
in three faces (normal, down, over); frame pieces are stretched by the window
and so are drawn small.
"""
import importlib.util
import os
import struct
import sys

# The BMP writer of the tuning program's artwork script.
_spec = importlib.util.spec_from_file_location(
    "tunora_artwork",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tunora", "res", "make_artwork.py"))
_tunora = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_tunora)
bmp_bytes = _tunora.bmp_bytes

BAR = (40, 40, 40)
EDGE = (70, 70, 70)


def ico_bytes(size):
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            inside = abs(x - size // 2) + abs(y - size // 2) < size // 2
            xor += bytes((200, 120, 40, 255)) if inside else bytes((0, 0, 0, 0))
    andmask = b"\0" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + bytes(xor) + andmask
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def glyph_play(x, y, w, h):
    cx, cy = w // 2, h // 2
    return x >= cx - 5 and x - (cx - 5) <= 2 * (5 - abs(y - cy)) and abs(y - cy) <= 5


def glyph_pause(x, y, w, h):
    cx, cy = w // 2, h // 2
    return abs(y - cy) <= 5 and (cx - 5 <= x <= cx - 2 or cx + 2 <= x <= cx + 5)


def glyph_square(x, y, w, h):
    return abs(x - w // 2) <= 4 and abs(y - h // 2) <= 4


def glyph_arrows(direction):
    def glyph(x, y, w, h):
        cx, cy = w // 2, h // 2
        dx = (x - cx) * direction
        return abs(y - cy) <= 4 - abs(dx % 5 - 2) * 0 and abs(dx % 6 - 3) + abs(y - cy) <= 4 and abs(x - cx) <= 7
    return glyph


def glyph_bar(x, y, w, h):
    return abs(y - h // 2) <= 1 and abs(x - w // 2) <= w // 3


def glyph_frame(x, y, w, h):
    return x in (2, w - 3) or y in (2, h - 3)


def glyph_cross(x, y, w, h):
    return abs(abs(x - w // 2) - abs(y - h // 2)) < 1 and abs(x - w // 2) <= 3


def glyph_dot(x, y, w, h):
    return (x - w // 2) ** 2 + (y - h // 2) ** 2 <= 25


def glyph_speaker(muted):
    def glyph(x, y, w, h):
        cx, cy = w // 2, h // 2
        body = cx - 6 <= x <= cx and abs(y - cy) <= 2 + max(0, x - (cx - 3))
        cross = muted and abs(abs(x - cx - 5) - abs(y - cy)) < 1 and abs(y - cy) <= 3
        return body or cross
    return glyph


def button(w, h, glyph, face):
    base = {"normal": (58, 58, 58), "down": (30, 30, 30), "over": (80, 80, 80)}[face]
    ink = {"normal": (200, 200, 200), "down": (255, 204, 50), "over": (255, 255, 255)}[face]

    def pixel(x, y):
        if glyph(x, y, w, h):
            return ink
        return base
    return w, h, pixel


def solid(w, h, colour):
    return w, h, lambda x, y: colour


def gradient(w, h, top, bottom):
    return w, h, lambda x, y: tuple(int(top[i] + (bottom[i] - top[i]) * y / max(h - 1, 1)) for i in range(3))


def thumb(w, h):
    # The corner pixel is the transparent colour.
    def pixel(x, y):
        if x in (0, w - 1) and y in (0, h - 1):
            return (255, 0, 255)
        return (255, 204, 50)
    return w, h, pixel


def logo(w, h):
    def pixel(x, y):
        if 2 <= y < h - 2 and (x // 6) % 2 == 0:
            return (90, 130, 190)
        return BAR
    return w, h, pixel


def dialog_back(w, h, strip):
    # A title strip over a dark body, with a one-pixel light rim.
    def pixel(x, y):
        if x in (0, w - 1) or y in (0, h - 1):
            return (110, 110, 110)
        if y < strip:
            return tuple(int(90 - 40 * y / strip) for _ in range(3))
        return (58, 58, 58)
    return w, h, pixel


def skin_face(w, h, base, ink, glyph):
    return w, h, lambda x, y: ink if glyph(x, y, w, h) else base


def rounded_mask(w, h, radius):
    # White is transparent: the corners outside a quarter circle.
    def pixel(x, y):
        cx = radius - 1 if x < radius else w - radius if x >= w - radius else x
        cy = radius - 1 if y < radius else h - radius if y >= h - radius else y
        return (255, 255, 255) if (x - cx) ** 2 + (y - cy) ** 2 > (radius - 0.5) ** 2 else (0, 0, 0)
    return w, h, pixel


def tab_face(w, h, top):
    return gradient(w, h, top, (45, 45, 45))


def dialog_art(art):
    art[241] = dialog_back(432, 421, 35)
    art[248] = dialog_back(428, 216, 43)
    for bid, face in ((189, "normal"), (190, "down"), (192, "over")):
        base = {"normal": (70, 70, 70), "down": (30, 30, 30), "over": (110, 60, 40)}[face]
        art[bid] = skin_face(30, 26, base, (230, 230, 230), glyph_cross_wide)
    art[191] = rounded_mask(30, 26, 6)
    for bid, base in ((198, (80, 80, 80)), (199, (40, 40, 40)), (197, (110, 100, 70))):
        art[bid] = skin_face(65, 21, base, base, lambda x, y, w, h: False)
    art[200] = rounded_mask(65, 21, 5)
    art[195] = tab_face(64, 22, (75, 75, 75))
    art[196] = tab_face(64, 22, (120, 110, 80))
    art[203] = solid(80, 13, (25, 25, 25))
    # The language button: its transparent colour 0x3D3837 around a pill.
    art[179] = (60, 16, lambda x, y: (0x37, 0x38, 0x3D) if y in (0, 15) or x in (0, 59) else (60, 60, 60))


def glyph_cross_wide(x, y, w, h):
    return abs(abs(x - w // 2) - abs(y - h // 2)) < 1 and abs(x - w // 2) <= 5


def artwork():
    art = {}
    dialog_art(art)
    buttons = {
        (151, 153, 153): (10, 10, glyph_cross),
        (154, 155, 155): (10, 10, glyph_bar),
        (156, 157, 157): (10, 10, glyph_frame),
        (146, 148, 150): (32, 32, glyph_play),
        (143, 144, 145): (32, 32, glyph_pause),
        (137, 138, 139): (24, 32, glyph_arrows(1)),
        (158, 159, 161): (24, 32, glyph_arrows(-1)),
        (169, 170, 171): (24, 32, glyph_square),
        (230, 231, 232): (24, 32, glyph_play),
        (140, 141, 142): (24, 24, glyph_frame),
        (222, 223, 224): (24, 24, glyph_dot),
        (204, 205, 206): (24, 24, glyph_square),
        (166, 174, 238): (24, 24, glyph_speaker(False)),
        (235, 236, 237): (24, 24, glyph_speaker(True)),
    }
    for ids, (w, h, glyph) in buttons.items():
        for bid, face in zip(ids, ("normal", "down", "over")):
            art[bid] = button(w, h, glyph, face)
    art[172] = gradient(8, 24, (90, 90, 90), (40, 40, 40))
    art[160] = gradient(6, 24, (90, 90, 90), (40, 40, 40))
    art[147] = gradient(6, 24, (90, 90, 90), (40, 40, 40))
    art[136] = solid(3, 8, EDGE)
    art[162] = solid(3, 8, EDGE)
    art[131] = solid(8, 5, (20, 20, 20))
    art[245] = gradient(8, 54, (55, 55, 55), (25, 25, 25))
    art[244] = solid(4, 54, EDGE)
    art[243] = solid(5, 54, EDGE)
    art[129] = gradient(69, 54, (55, 55, 55), (25, 25, 25))
    art[135] = solid(16, 11, (20, 20, 20))
    art[134] = solid(16, 11, (90, 130, 190))
    art[133] = thumb(7, 11)
    art[165] = solid(16, 13, (20, 20, 20))
    art[164] = solid(16, 13, (90, 130, 190))
    art[163] = thumb(7, 13)
    art[250] = logo(106, 26)
    return art


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for bid, (w, h, pixel) in artwork().items():
        with open(os.path.join(out, "b%d.bmp" % bid), "wb") as f:
            f.write(bmp_bytes(w, h, pixel))
    with open(os.path.join(out, "player.ico"), "wb") as f:
        f.write(ico_bytes(32))
    # The resource script's list of the bitmaps.
    with open(os.path.join(out, "artwork.rc"), "w") as f:
        for bid in sorted(artwork()):
            f.write('%d BITMAP "b%d.bmp"\n' % (bid, bid))


if __name__ == "__main__":
    main()
