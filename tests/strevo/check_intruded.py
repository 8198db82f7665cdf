#!/usr/bin/env python3
"""Reads the recording of the live UDP view that other senders aimed a
320 x 240 stream at, with ffprobe: every frame it decodes is one of the
camera's 640 x 360 pictures, and the camera's frames are there.

check_intruded.py FFPROBE RECORDING
Exit 77 (skipped) when the recording is missing (the test program could not run)."""
import os
import subprocess
import sys

CAMERA_SIZE = "width=640|height=360"
MIN_FRAMES = 25


def main():
    ffprobe, recording = sys.argv[1:3]
    if not os.path.exists(recording):
        print("no recording: the test program did not run")
        return 77
    out = subprocess.run([ffprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "frame=width,height", "-of", "compact=p=0", recording],
                         capture_output=True, text=True)
    if out.returncode != 0:
        print("ffprobe cannot read %s: %s" % (recording, out.stderr))
        return 1
    frames = [line for line in out.stdout.splitlines() if line.startswith("width=")]
    foreign = [line for line in frames if line != CAMERA_SIZE]
    print("%d frames recorded, %d of another size" % (len(frames), len(foreign)))
    return 1 if foreign or len(frames) < MIN_FRAMES else 0


if __name__ == "__main__":
    sys.exit(main())
