#!/usr/bin/env python3
"""Makes the H.264 stream the simulated camera serves in tests: a moving
gradient, encoded by x264 to an Annex-B file.

usage: make_stream.py X264 OUTPUT.264 WORK.yuv"""
import subprocess
import sys

WIDTH, HEIGHT, FRAMES = 176, 144, 30


def frame(n):
    y = bytes((x + 3 * r + 4 * n) & 0xFF for r in range(HEIGHT) for x in range(WIDTH))
    c = bytes(((x + r + n) & 0x3F) + 96 for r in range(HEIGHT // 2) for x in range(WIDTH // 2))
    return y + c + c


def main():
    x264, output, work = sys.argv[1:4]
    with open(work, "wb") as f:
        for n in range(FRAMES):
            f.write(frame(n))
    subprocess.run([x264, "--quiet", "--preset", "ultrafast", "--keyint", "10",
                    "--input-res", f"{WIDTH}x{HEIGHT}", "--fps", "25", "-o", output, work],
                   check=True)


if __name__ == "__main__":
    main()
