#!/usr/bin/env python3
"""Checks the h264dec tool against a fixture's per-picture MD5s.

usage: check_tool.py TOOL FIXTURE_DIR NAME WIDTH HEIGHT
Runs the tool with --md5 (forced portable kernels, workers asked for) and
with its default choices and a YUV output file, and checks the exit status and the
messages of bad calls. Each run makes the largest decoder instance, so the
runs are few.
"""
import hashlib
import os
import subprocess
import sys
import tempfile


def main():
    tool, fixtures, name, width, height = sys.argv[1:6]
    stream = os.path.join(fixtures, name + ".264")
    with open(os.path.join(fixtures, name + ".md5")) as f:
        expected = [l.strip() for l in f if l.strip()]
    failures = []
    for extra in (["--kernels", "portable", "--workers", "1"],):
        r = subprocess.run([tool, *extra, "--md5", stream], capture_output=True, text=True)
        if r.returncode != 0 or r.stdout.split() != expected:
            failures.append("--md5 %s: status %d, %d lines" % (extra, r.returncode, len(r.stdout.split())))
    frame = int(width) * int(height) * 3 // 2
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.yuv")
        r = subprocess.run([tool, stream, out], capture_output=True)
        data = open(out, "rb").read() if os.path.exists(out) else b""
        got = [hashlib.md5(data[i:i + frame]).hexdigest() for i in range(0, len(data), frame)]
        if r.returncode != 0 or got != expected:
            failures.append("yuv output: status %d, %d pictures" % (r.returncode, len(got)))
        r = subprocess.run([tool, "--md5", os.path.join(tmp, "missing.264")], capture_output=True, text=True)
        if r.returncode == 0 or "cannot read" not in r.stderr:
            failures.append("missing input: status %d" % r.returncode)
    for bad in (["--kernels", "mmx", stream], ["--workers", "2", stream], []):
        r = subprocess.run([tool, *bad], capture_output=True, text=True)
        if r.returncode == 0 or "usage:" not in r.stderr:
            failures.append("bad arguments %s: status %d" % (bad, r.returncode))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
