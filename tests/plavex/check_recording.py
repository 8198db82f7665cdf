#!/usr/bin/env python3
"""Checks a recording that a Windows flavour made under Wine with ffprobe and
ffmpeg: every packet is a recorded frame, byte for byte, with its key flag;
ffmpeg warns of nothing it does not also say of its own file of the same
streams; the decoded pictures have the manifest's MD5.

check_recording.py FFPROBE FFMPEG RECORDING FRAMES MANIFEST STREAM REFERENCE
Exit 77 (skipped) when the recording is missing (the test program could not run)."""
import hashlib
import os
import re
import struct
import subprocess
import sys


def frames_of(path):
    data = open(path, "rb").read()
    frames, at = [], 0
    while at < len(data):
        stream, key, size = data[at], data[at + 1], struct.unpack_from("<I", data, at + 2)[0]
        frames.append((stream, key == 1, hashlib.md5(data[at + 6:at + 6 + size]).hexdigest()))
        at += 6 + size
    return frames


def packets_of(ffprobe, path):
    out = subprocess.run([ffprobe, "-v", "error", "-show_packets", "-show_data_hash", "md5",
                          "-of", "compact=p=0", path], capture_output=True, text=True).stdout
    packets = []
    for line in out.splitlines():
        fields = dict(part.split("=", 1) for part in line.split("|") if "=" in part)
        packets.append((int(fields["stream_index"]), fields["flags"].startswith("K"),
                        fields["data_hash"][4:]))
    return packets


def warnings_of(ffmpeg, path):
    err = subprocess.run([ffmpeg, "-nostdin", "-v", "warning", "-i", path, "-f", "null", "-"],
                         capture_output=True, text=True).stderr
    return {re.sub(r" @ 0x[0-9a-f]+", "", line) for line in err.splitlines()}


def main():
    ffprobe, ffmpeg, recording, frames_path, manifest, stream, reference = sys.argv[1:8]
    if not (os.path.exists(recording) and os.path.exists(frames_path)):
        print("no recording: the test program did not run")
        return 77
    frames = frames_of(frames_path)
    expected = [f for f in frames if f[0] == 0] + [f for f in frames if f[0] == 1]
    packets = packets_of(ffprobe, recording)
    got = [p for p in packets if p[0] == 0] + [(1, True, p[2]) for p in packets if p[0] == 1]
    failures = []
    if got != expected:
        failures.append("packets differ from the recorded frames (%d packets, %d frames)"
                        % (len(got), len(expected)))
    extra = warnings_of(ffmpeg, recording) - warnings_of(ffmpeg, reference)
    if extra:
        failures.append("warnings: %s" % sorted(extra))
    pictures = subprocess.run([ffmpeg, "-nostdin", "-v", "error", "-i", recording, "-map", "0:v:0",
                               "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"],
                              capture_output=True).stdout
    md5 = [line.split("\t")[5] for line in open(manifest) if line.startswith(stream + "\t")][0]
    if hashlib.md5(pictures).hexdigest() != md5:
        failures.append("decoded pictures differ from the manifest")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
