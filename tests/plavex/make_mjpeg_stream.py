#!/usr/bin/env python3
"""Makes a motion-JPEG stream as cameras send it (4:2:2 with the chroma
sampled 1x1, restart markers) with cjpeg from the pictures of a clip, and the
MD5 of every picture's luma as djpeg -dct int decodes it.

usage: make_mjpeg_stream.py CLIP.y4m FRAMES OUT.mjpeg (writes OUT.mjpeg.luma.md5)
"""
import hashlib
import subprocess
import sys
import tempfile
from pathlib import Path


def pnm_samples(data):
    # P5/P6 header: magic, width, height, maxval, one whitespace byte.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    return data[at + 1:]


def main():
    clip, frames, out = sys.argv[1], int(sys.argv[2]), Path(sys.argv[3])
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", clip, "-frames:v", str(frames),
                        f"{tmp}/f%03d.ppm"], check=True)
        stream, md5s = b"", []
        for ppm in sorted(Path(tmp).glob("f*.ppm")):
            jpg = subprocess.run(["cjpeg", "-sample", "2x1", "-restart", "1", "-quality", "85",
                                  str(ppm)], check=True, capture_output=True).stdout
            luma = subprocess.run(["djpeg", "-dct", "int", "-grayscale", "-pnm"], input=jpg,
                                  check=True, capture_output=True).stdout
            md5s.append(hashlib.md5(pnm_samples(luma)).hexdigest())
            stream += jpg
    out.write_bytes(stream)
    Path(str(out) + ".luma.md5").write_text("\n".join(md5s) + "\n")


if __name__ == "__main__":
    main()
