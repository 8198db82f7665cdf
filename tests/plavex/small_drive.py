#!/usr/bin/env python3
"""Runs a test program's small-drive cases (gtest names containing
"SmallDrive") on a real, nearly full drive: a tmpfs of the size given,
mounted for the run, which the program sees as QX_SMALL_DRIVE. Every case
must run: one that skipped fails the run. With --ffprobe, ffprobe then reads
the recording the recorder's case left there (floor.avi) and counts its
frames against the count the program wrote (floor.count).

small_drive.py [--ffprobe FFPROBE] MOUNT_DIR SEEN_AS SIZE_MB PROGRAM [ARGS...]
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


def run_cases(seen_as, program):
    env = dict(os.environ, QX_SMALL_DRIVE=seen_as)
    done = subprocess.run(program + ["--gtest_filter=*SmallDrive*"], env=env, timeout=900,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace")
    print(done.stdout, end="")
    if done.returncode != 0:
        print("the test program failed (%d)" % done.returncode)
        return False
    if "[  SKIPPED ]" in done.stdout or "[  PASSED  ] 0 tests" in done.stdout:
        print("a small-drive case did not run")
        return False
    return True


def check_recording(ffprobe, folder):
    count_file = os.path.join(folder, "floor.count")
    if not os.path.exists(count_file):
        print("the program left no frame count")
        return False
    with open(count_file) as f:
        written = int(f.read())
    read = packets(ffprobe, os.path.join(folder, "floor.avi"))
    print("frames written %d, read by ffprobe %d" % (written, read))
    return read == written and written > 0


def main():
    args = sys.argv[1:]
    ffprobe = None
    if args[:1] == ["--ffprobe"]:
        ffprobe, args = args[1], args[2:]
    folder, seen_as, size_mb = args[:3]
    program = args[3:]
    if not mount(folder, int(size_mb)):
        print("skipped: no small drive could be mounted")
        return 77
    try:
        if not run_cases(seen_as, program):
            return 1
        return 0 if ffprobe is None or check_recording(ffprobe, folder) else 1
    finally:
        subprocess.run(["umount", "-l", folder])


if __name__ == "__main__":
    sys.exit(main())
