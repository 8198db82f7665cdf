#!/usr/bin/env python3
"""Reads the recording that the live panel resumed after a camera restart
with ffprobe: an AVI with an H.264 video stream of the camera's 176 x 144
pictures and frames in it.

check_resumed.py FFPROBE RECORDING
Exit 77 (skipped) when the recording is missing (the test program could not run)."""
import json
import os
import subprocess
import sys


def main():
    ffprobe, recording = sys.argv[1:3]
    if not os.path.exists(recording):
        print("no recording: the test program did not run")
        return 77
    out = subprocess.run([ffprobe, "-v", "error", "-count_packets", "-show_streams", "-show_format",
                          "-of", "json", recording], capture_output=True, text=True)
    if out.returncode != 0:
        print("ffprobe cannot read %s: %s" % (recording, out.stderr))
        return 1
    info = json.loads(out.stdout)
    video = [s for s in info.get("streams", []) if s.get("codec_type") == "video"]
    failures = []
    if info.get("format", {}).get("format_name") != "avi":
        failures.append("not an AVI file: %s" % info.get("format", {}).get("format_name"))
    if len(video) != 1 or video[0].get("codec_name") != "h264":
        failures.append("no H.264 video stream: %s" % [s.get("codec_name") for s in video])
    elif (video[0].get("width"), video[0].get("height")) != (176, 144):
        failures.append("picture size %sx%s" % (video[0].get("width"), video[0].get("height")))
    elif int(video[0].get("nb_read_packets", 0)) < 10:
        failures.append("only %s video packets" % video[0].get("nb_read_packets"))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
