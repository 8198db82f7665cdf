#!/usr/bin/env python3
"""Draws the live panel's bitmaps into a folder.

make_artwork.py OUTDIR  writes the video-area background, the set-up area
background, the separator and status bar, the skinned buttons' faces (call,
mute, apply, leave full screen, with their mask) and the slider parts, as
24-bit BMP files named after their resource ids (bmp202.bmp, ...).
"""
import os
import sys

# The BMP writer and colour mixing of the tuning program's artwork.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tunora", "res"))
from make_artwork import bmp_bytes, mix  # noqa: E402


def vertical(top, bottom, height):
    return lambda x, y: mix(top, bottom, y / max(1, height - 1))


def button(width, height, base, glyph, pressed=False):
    """A rounded face with a glyph(x, y) -> bool drawn in white."""
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return (30, 34, 44)
        if glyph(x - width // 2, y - height // 2):
            return (240, 240, 240)
        light = 0.35 * (1 - y / height)
        face = mix(base, (255, 255, 255), light)
        return mix(face, (0, 0, 0), 0.25) if pressed else face
    return pixel


def speaker(on):
    def glyph(cx, cy):
        body = -6 <= cx <= -3 and abs(cy) <= 2
        cone = -3 <= cx <= 0 and abs(cy) <= cx + 6
        waves = on and cx in (3, 5) and abs(cy) <= cx - 1
        cross = not on and 2 <= cx <= 7 and abs(abs(cx - 4.5) - abs(cy)) < 1
        return body or cone or waves or cross
    return glyph


def handset(talking):
    def glyph(cx, cy):
        ends = abs(cx) in range(4, 8) and -4 <= cy <= -1
        grip = abs(cx) <= 5 and cy in (-5, -4)
        dot = talking and abs(cx) <= 1 and 2 <= cy <= 4
        return ends or grip or dot
    return glyph


def cross(cx, cy):
    return abs(abs(cx) - abs(cy)) < 1 and abs(cx) <= 4


def nothing(cx, cy):
    return False


def rounded_mask(width, height, radius):
    def pixel(x, y):
        dx = max(radius - x, 0, x - (width - 1 - radius))
        dy = max(radius - y, 0, y - (height - 1 - radius))
        return (255, 255, 255) if dx * dx + dy * dy > radius * radius else (0, 0, 0)
    return pixel


def slider_channel(active):
    colour = (70, 140, 220) if active else (90, 96, 110)
    return lambda x, y: colour if 3 <= y <= 6 else (20, 22, 28)


def thumb(x, y):
    if x in (0, 10) or y in (0, 10):
        return (255, 0, 255)
    return (220, 224, 232) if (x + y) % 7 else (160, 166, 178)


ART = {
    202: (64, 48, vertical((26, 28, 36), (8, 9, 12), 48)),
    203: (64, 64, vertical((46, 50, 62), (28, 30, 38), 64)),
    216: (32, 4, lambda x, y: (70, 74, 90) if y in (1, 2) else (18, 18, 22)),
    217: (32, 30, vertical((40, 42, 52), (14, 15, 19), 30)),
    239: (32, 22, button(32, 22, (60, 130, 90), speaker(True))),
    240: (32, 22, button(32, 22, (60, 130, 90), speaker(True), pressed=True)),
    241: (32, 22, button(32, 22, (140, 70, 60), speaker(False))),
    230: (32, 22, button(32, 22, (140, 70, 60), speaker(False), pressed=True)),
    237: (32, 22, button(32, 22, (70, 90, 130), handset(False))),
    238: (32, 22, button(32, 22, (70, 90, 130), handset(False), pressed=True)),
    235: (32, 22, button(32, 22, (200, 120, 40), handset(True))),
    236: (32, 22, button(32, 22, (200, 120, 40), handset(True), pressed=True)),
    231: (88, 30, button(88, 30, (62, 66, 84), nothing)),
    232: (88, 30, button(88, 30, (62, 66, 84), nothing, pressed=True)),
    234: (88, 30, button(88, 30, (84, 90, 116), nothing)),
    233: (88, 30, rounded_mask(88, 30, 6)),
    243: (15, 15, button(15, 15, (120, 60, 60), cross)),
    242: (15, 15, button(15, 15, (180, 70, 70), cross)),
    244: (64, 10, slider_channel(False)),
    246: (64, 10, slider_channel(True)),
    245: (11, 11, thumb),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for resource, (w, h, pixel) in ART.items():
        with open(os.path.join(out, "bmp%d.bmp" % resource), "wb") as f:
            f.write(bmp_bytes(w, h, pixel))


if __name__ == "__main__":
    main()
