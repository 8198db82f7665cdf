#!/usr/bin/env python3
"""Draws the live-view control's bitmaps into a folder.

draw_control_art.py OUTDIR  writes background.bmp (the picture the control
shows where no video is: a dark blue field with a lens ring) and toolbox.bmp
(the 16 x 15 image containers show in their toolboxes), as 24-bit BMP files.
The BMP writer is the tuning program's.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tunora", "res"))
from make_artwork import bmp_bytes, mix  # noqa: E402

TOP, BOTTOM = (28, 44, 72), (8, 14, 26)
RING, GLASS = (92, 128, 176), (20, 32, 54)


def background(width=320, height=240):
    cx, cy = width / 2, height / 2
    outer, inner = height * 0.22, height * 0.16

    def pixel(x, y):
        base = mix(TOP, BOTTOM, y / (height - 1))
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if inner <= d <= outer:
            return mix(base, RING, 0.55)
        if d < inner:
            return mix(base, GLASS, 0.6 + 0.3 * (d / inner))
        return base

    return bmp_bytes(width, height, pixel)


def toolbox(width=16, height=15):
    def pixel(x, y):
        if 1 <= x <= 11 and 4 <= y <= 11:
            return RING if x in (1, 11) or y in (4, 11) else GLASS
        if 12 <= x <= 14 and 5 + (14 - x) <= y + 2 <= 12 - (14 - x) + 2:
            return RING
        return (192, 192, 192)

    return bmp_bytes(width, height, pixel)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("background.bmp", background()), ("toolbox.bmp", toolbox())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
