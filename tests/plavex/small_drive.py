#!/usr/bin/env python3
"""Runs the recorder's small-drive case on a real, nearly full drive: a tmpfs
a little larger than the recording floor, mounted for the run, which the
test program sees as QX_SMALL_DRIVE. Then ffprobe reads the recording it
left there and counts its frames against the count the program wrote.

small_drive.py FFPROBE MOUNT_DIR SEEN_AS SIZE_MB PROGRAM [ARGS...]
SEEN_AS is the mount folder as the program names it (a drive path under
Wine). Exit 77 (skipped) where no tmpfs can be mounted (not root)."""
import json
import os
import subprocess
import sys


def mount(folder, size_mb):
    os.makedirs(folder, exist_ok=True)
    if os.geteuid() != 0:
        return False
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dm" % size_mb, "qxsmalldrive",
                           folder], capture_output=True, text=True)
    if done.returncode != 0:
        print("cannot mount a tmpfs: %s" % done.stderr.strip())
    return done.returncode == 0


def packets(ffprobe, recording):
    out = subprocess.run([ffprobe, "-v", "error", "-count_packets", "-show_streams", "-of",
                          "json", recording], capture_output=True, text=True)
    if out.returncode != 0:
        print("ffprobe cannot read %s: %s" % (recording, out.stderr))
        return -1
    video = [s for s in json.loads(out.stdout).get("streams", [])
             if s.get("codec_type") == "video"]
    return int(video[0].get("nb_read_packets", -1)) if len(video) == 1 else -1


def run(ffprobe, folder, seen_as, program):
    env = dict(os.environ, QX_SMALL_DRIVE=seen_as)
    done = subprocess.run(program + ["--gtest_filter=Recorder.StopsAboveTheFloorOfASmallDrive"],
                          env=env, timeout=900)
    if done.returncode != 0:
        print("the test program failed (%d)" % done.returncode)
        return 1
    count_file = os.path.join(folder, "floor.count")
    if not os.path.exists(count_file):
        print("the program left no frame count: it skipped the case")
        return 1
    with open(count_file) as f:
        written = int(f.read())
    read = packets(ffprobe, os.path.join(folder, "floor.avi"))
    print("frames written %d, read by ffprobe %d" % (written, read))
    return 0 if read == written and written > 0 else 1


def main():
    ffprobe, folder, seen_as, size_mb = sys.argv[1:5]
    program = sys.argv[5:]
    if not mount(folder, int(size_mb)):
        print("skipped: no small drive could be mounted")
        return 77
    try:
        return run(ffprobe, folder, seen_as, program)
    finally:
        subprocess.run(["umount", "-l", folder])


if __name__ == "__main__":
    sys.exit(main())
