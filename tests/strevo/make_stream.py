#!/usr/bin/env python3
"""Makes the H.264 stream the simulated camera serves in tests: a moving
gradient, encoded by x264 to an Annex-B file.

usage: make_stream.py X264 OUTPUT.264 WORK.yuv [WIDTHxHEIGHT]"""
import subprocess
import sys

FRAMES = 30


def frame(n, width, height):
    y = bytes((x + 3 * r + 4 * n) & 0xFF for r in range(height) for x in range(width))
    c = bytes(((x + r + n) & 0x3F) + 96 for r in range(height // 2) for x in range(width // 2))
    return y + c + c


def main():
    x264, output, work = sys.argv[1:4]
    size = sys.argv[4] if len(sys.argv) > 4 else "176x144"
    width, height = (int(v) for v in size.split("x"))
    with open(work, "wb") as f:
        for n in range(FRAMES):
            f.write(frame(n, width, height))
    subprocess.run([x264, "--quiet", "--preset", "ultrafast", "--keyint", "10",
                    "--input-res", size, "--fps", "25", "-o", output, work],
                   check=True)


if __name__ == "__main__":
    main()
