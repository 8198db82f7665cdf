#!/usr/bin/env python3
"""Decode speed of the player's H.264 decoder against ffmpeg and libavcodec.

Makes the benchmark streams once with x264 from a generated source, then
decodes each stream with `h264dec --bench 1`, with the ffmpeg program (its
whole run) and with `h264bench-lavc --bench 1` (libavcodec decoding from
memory, timed as h264dec times ours), alternating the three, pinned to the
same processors, and prints the median pictures per second of each and our
ratios to both. The machine may be shared: the numbers are only as quiet as
the machine is.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

# name, size, x264 options
STREAMS = [
    ("1080p_high_cabac_1slice", "1920x1080", ["--profile", "high", "--slices", "1"]),
    ("1080p_main_cabac_4slices", "1920x1080", ["--profile", "main", "--slices", "4"]),
    ("720p_baseline_cavlc_4slices", "1280x720", ["--profile", "baseline", "--slices", "4"]),
]
COMMON = ["--bframes", "0", "--weightp", "0", "--ref", "2", "--preset", "medium", "--crf", "23"]


def make_stream(out_dir, name, size, options, frames):
    path = os.path.join(out_dir, name + ".264")
    if os.path.exists(path):
        return path
    # A moving, textured source: the test pattern panning over noise.
    src = ("testsrc2=size=%s:rate=25,noise=alls=12:allf=t+u,"
           "scroll=h=0.002:v=0.001" % size)
    ffmpeg = subprocess.Popen(
        ["ffmpeg", "-v", "error", "-f", "lavfi", "-i", src, "-frames:v", str(frames),
         "-pix_fmt", "yuv420p", "-f", "rawvideo", "-"], stdout=subprocess.PIPE)
    subprocess.run(["x264", "--quiet", "--no-progress", "--input-res", size, "--fps", "25", "--demuxer", "raw",
                    "-o", path + ".part", "-"] + COMMON + options,
                   stdin=ffmpeg.stdout, check=True)
    ffmpeg.wait()
    os.replace(path + ".part", path)
    return path


def run_ours(h264dec, path, cpus, workers):
    cmd = ["taskset", "-c", cpus, h264dec, "--bench", "1"]
    if workers:
        cmd += ["--workers", "1"]
    out = subprocess.run(cmd + [path], capture_output=True, text=True, check=True).stdout
    m = re.search(r"(\d+) pictures, ([\d.]+) s", out)
    return int(m.group(1)) / float(m.group(2))


def run_ffmpeg(path, cpus, threads, pictures):
    cmd = ["taskset", "-c", cpus, "ffmpeg", "-hide_banner", "-benchmark", "-threads",
           str(threads)]
    if threads > 1:
        cmd += ["-thread_type", "slice"]
    cmd += ["-i", path, "-f", "null", "-"]
    err = subprocess.run(cmd, capture_output=True, text=True, check=True).stderr
    m = re.search(r"rtime=([\d.]+)s", err)
    return pictures / float(m.group(1))


def run_lavc(peer, path, cpus, threads, pictures):
    cmd = ["taskset", "-c", cpus, peer, "--threads", str(threads), "--bench", "1", path]
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    m = re.search(r"(\d+) pictures, ([\d.]+) s", out)
    if int(m.group(1)) != pictures:
        sys.exit("h264bench: libavcodec decoded %s pictures of %s, %d expected"
                 % (m.group(1), path, pictures))
    return pictures / float(m.group(2))


def pictures_of(h264dec, path):
    out = subprocess.run([h264dec, "--md5", path], capture_output=True, text=True,
                         check=True).stdout
    return len(out.split())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--h264dec", default="build/native-release/bin/h264dec")
    ap.add_argument("--peer", default="build/native-release/bin/h264bench-lavc",
                    help="the libavcodec peer (left out when missing)")
    ap.add_argument("--streams", default="build/h264bench-streams")
    ap.add_argument("--frames", type=int, default=100)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cpu", default="7", help="processor for the single-thread runs")
    ap.add_argument("--cpus4", default="4-7", help="four processors for the worker runs")
    a = ap.parse_args()
    os.makedirs(a.streams, exist_ok=True)
    cases = []
    for name, size, opts in STREAMS:
        path = make_stream(a.streams, name, size, opts, a.frames)
        cases.append((name, path, False))
        if "4slices" in name and name.startswith("1080p"):
            cases.append((name, path, True))
    # Other work on the machine moves both columns; the load says how much.
    print("load average before: %.1f %.1f %.1f on %d processors" % (os.getloadavg() + (os.cpu_count(),)))
    peer = a.peer if os.path.exists(a.peer) else None
    if not peer:
        print("no %s: the libavcodec columns are left out" % a.peer)
    print("%-52s %9s %9s %7s %9s %7s" % ("stream", "ours/s", "ffmpeg/s", "ratio", "lavc/s", "ratio"))
    for name, path, workers in cases:
        pictures = pictures_of(a.h264dec, path)
        cpus = a.cpus4 if workers else a.cpu
        threads = 4 if workers else 1
        ours, theirs, lavc = [], [], []
        for _ in range(a.runs):
            ours.append(run_ours(a.h264dec, path, cpus, workers))
            theirs.append(run_ffmpeg(path, cpus, threads, pictures))
            if peer:
                lavc.append(run_lavc(peer, path, cpus, threads, pictures))
        o, t = statistics.median(ours), statistics.median(theirs)
        label = name + (" workers vs 4 slice threads" if workers else " single thread")
        line = "%-52s %9.1f %9.1f %6.2fx" % (label, o, t, o / t)
        if lavc:
            v = statistics.median(lavc)
            line += " %9.1f %6.2fx" % (v, o / v)
        print(line)
        sys.stdout.flush()
    print("load average after: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
