#!/usr/bin/env python3
"""Runs the soak program and checks its recordings with ffprobe.

soak_check.py --ffprobe FFPROBE --records DIR [--wine] -- [RUNNER...] PROGRAM ARGS...

The program records into DIR (emptied first), named to it as a Windows
folder: Z:\\... under Wine (--wine), else a drive S: mapped onto DIR. Each
"recording" line of its report names the two files of one channel's split
and the frames the camera sent meanwhile; ffprobe counts the frames (video
packets) of both files, and a PASS/FAIL line follows for the split target;
another says whether every recorded picture decodes without a decoder
error (a file that starts between key frames must carry the stream's
parameter sets before its first picture). The exit status is the
program's, or 1 when the recordings lose frames or a picture does not
decode.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

# Frames on their way at the recording's start and stop (loopback: one
# packet interval or so each).
EDGE_FRAMES = 2


def frames_in(ffprobe, path):
    """The recorded video frames (packets), how many of them decode (those
    before the file's first key frame included: their missing references
    are concealed), and the decoder's complaints (a picture without its
    parameter sets cannot be read at all)."""
    if not os.path.exists(path):
        return 0, 0, []
    run = subprocess.run([ffprobe, "-v", "error", "-flags", "output_corrupt", "-count_frames",
                          "-count_packets", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_packets,nb_read_frames", "-of", "csv=p=0", path],
                         capture_output=True, text=True, errors="replace")
    counts = [int(v) for v in run.stdout.strip().split(",") if v.isdigit()]
    complaints = [line for line in run.stderr.splitlines() if line.strip()]
    if len(counts) != 2:
        return 0, 0, complaints
    return counts[1], counts[0], complaints


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ffprobe", required=True)
    parser.add_argument("--records", required=True)
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    records = os.path.abspath(args.records)
    shutil.rmtree(records, ignore_errors=True)
    os.makedirs(records)
    env = dict(os.environ)
    if args.wine:
        folder = "Z:" + records.replace("/", "\\")
    else:
        env["QX_DRIVE_S"] = records
        folder = "S:\\"
        folder = folder.rstrip("\\")
    result = subprocess.run(command + ["--record-dir", folder], env=env, capture_output=True,
                            text=True, errors="replace")
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    lost_any = False
    complained = []
    checked = 0
    for line in result.stdout.splitlines():
        m = re.match(r"recording (\d+): (\S+) (\S+) sent (\d+) split (\d+)", line)
        if not m:
            continue
        a, b = m.group(2), m.group(3)
        if args.wine:  # the program printed Windows paths
            a, b = (p[2:].replace("\\", "/") if p.startswith("Z:") else p for p in (a, b))
        sent, split = int(m.group(4)), int(m.group(5))
        (first, first_decoded, first_says), (second, second_decoded, second_says) = (
            frames_in(args.ffprobe, p) for p in (a, b))
        complained += first_says + second_says
        lost = sent - first - second
        ok = first > 0 and second > 0 and abs(lost) <= EDGE_FRAMES
        lost_any |= not ok
        checked += 1
        print(f"recording {m.group(1)}: {first} + {second} frames recorded "
              f"(split after {split} sent), {sent} sent: {lost:+d} missing; "
              f"{first_decoded} + {second_decoded} decode")
    if checked:
        print(f"{'FAIL' if lost_any else 'PASS'} no frame lost at recording splits "
              f"({checked} channels, at most {EDGE_FRAMES} in flight at the ends)")
        print(f"{'FAIL' if complained else 'PASS'} every recorded picture decodes without a "
              f"decoder error ({len(complained)} errors)")
        for line in complained[:5]:
            print(f"  {line}")
    if result.returncode != 0:
        return result.returncode
    return 1 if lost_any or complained or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
