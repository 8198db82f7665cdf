#!/usr/bin/env python3
"""Seeds of the decoder's fuzz target: tiny High-profile CAVLC streams with
8x8 transforms and intra 8x8 prediction (x264), an I picture then P
pictures, without weighted prediction (which the decoder refuses).

make_seeds.py OUTDIR
"""
import os
import subprocess
import sys

# name -> (lavfi source, frames); sources of different texture reach
# different intra 8x8 prediction modes.
STREAMS = {
    "high_cavlc_8x8_noise": ("testsrc2=size=48x48:rate=25,noise=alls=10:allf=t", 3),
    "high_cavlc_8x8_fractal": ("mandelbrot=size=64x48:rate=25", 2),
    "high_cavlc_8x8_cells": ("cellauto=s=48x48:rate=25", 2),
}


def encode(out, graph, frames):
    source = subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", graph, "-frames:v", str(frames),
         "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", "-"],
        check=True, stdout=subprocess.PIPE).stdout
    subprocess.run(
        ["x264", "--quiet", "--no-progress", "--threads", "1", "--demuxer", "y4m",
         "--profile", "high", "--no-cabac", "--8x8dct", "--partitions", "i8x8,i4x4,p8x8",
         "--keyint", str(frames), "--bframes", "0", "--weightp", "0", "--qp", "26",
         "-o", out, "-"],
        check=True, input=source)


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, (graph, frames) in STREAMS.items():
        encode(os.path.join(outdir, name + ".264"), graph, frames)
    return 0


if __name__ == "__main__":
    sys.exit(main())
