#!/usr/bin/env python3
"""Checks that the benchmark's libavcodec peer decodes every picture.

usage: check_peer.py PEER FIXTURE_DIR NAME
Runs the peer on a fixture stream with one thread and with four slice
threads and compares its picture count with the fixture's MD5 list (one line
a picture); a bad command line must print the usage.
"""
import os
import re
import subprocess
import sys


def main():
    peer, fixtures, name = sys.argv[1:4]
    stream = os.path.join(fixtures, name + ".264")
    with open(os.path.join(fixtures, name + ".md5")) as f:
        expected = len([l for l in f if l.strip()])
    failures = []
    for threads in ("1", "4"):
        r = subprocess.run([peer, "--threads", threads, "--bench", "2", stream],
                           capture_output=True, text=True, timeout=120)
        m = re.match(r"(\d+) pictures, [\d.]+ s, [\d.]+ pictures/s$", r.stdout.strip())
        if r.returncode != 0 or not m or int(m.group(1)) != expected:
            failures.append("--threads %s: status %d, output %r (want %d pictures)"
                            % (threads, r.returncode, r.stdout.strip(), expected))
    for bad in (["--threads", "3", "--bench", "1", stream], [stream], []):
        r = subprocess.run([peer, *bad], capture_output=True, text=True, timeout=60)
        if r.returncode == 0 or "usage:" not in r.stderr:
            failures.append("bad arguments %s: status %d" % (bad, r.returncode))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
