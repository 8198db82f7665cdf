#!/usr/bin/env python3
"""Writes the small face and mask bitmaps the skin button tests load.

make_skin_bitmaps.py OUTDIR  writes face.bmp (red), down.bmp (blue) and
mask.bmp (white, i.e. transparent, in the left two columns and the top row),
all 8 x 6, 24-bit.
"""
import os
import struct
import sys


def bmp_bytes(width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    data = b""
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes(reversed(pixel(x, y))) for x in range(width))
        data += row + b"\0" * (row_size - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54) + header + data


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    faces = {
        "face.bmp": lambda x, y: (255, 0, 0),
        "down.bmp": lambda x, y: (0, 0, 255),
        "mask.bmp": lambda x, y: (255, 255, 255) if x < 2 or y == 0 else (0, 0, 0),
    }
    for name, pixel in faces.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp_bytes(8, 6, pixel))


if __name__ == "__main__":
    main()
