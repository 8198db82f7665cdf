#!/usr/bin/env python3
"""Seeds of the decoder's fuzz target: tiny High-profile CAVLC streams with
8x8 transforms and intra 8x8 prediction (x264), an I picture then P
pictures, without weighted prediction (which the decoder refuses).

make_seeds.py OUTDIR
"""
import os
import subprocess
import sys

# name -> (size, frames)
STREAMS = {"high_cavlc_8x8_32x32": ("32x32", 3), "high_cavlc_8x8_48x48": ("48x48", 3)}


def encode(out, size, frames):
    source = subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
         f"testsrc2=size={size}:rate=25,noise=alls=10:allf=t", "-frames:v", str(frames),
         "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", "-"],
        check=True, stdout=subprocess.PIPE).stdout
    subprocess.run(
        ["x264", "--quiet", "--no-progress", "--threads", "1", "--demuxer", "y4m",
         "--profile", "high", "--no-cabac", "--8x8dct", "--partitions", "i8x8,i4x4,p8x8",
         "--keyint", str(frames), "--bframes", "0", "--weightp", "0", "--qp", "30",
         "-o", out, "-"],
        check=True, input=source)


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, (size, frames) in STREAMS.items():
        encode(os.path.join(outdir, name + ".264"), size, frames)
    return 0


if __name__ == "__main__":
    sys.exit(main())
