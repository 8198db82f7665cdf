#!/usr/bin/env python3
"""Makes the decoder's stream fixtures: intra and P streams encoded by x264
and, for each, the per-picture MD5s that ffmpeg's decoder gives
(single-threaded).

usage: make_fixtures.py OUTDIR FFMPEG X264 [CACHE_DIR]
Writes OUTDIR/NAME.264 (x264 streams and the field-picture writer's),
OUTDIR/NAME.md5 (one MD5 per picture) and
OUTDIR/cases.txt (the names), all made on the build machine.
With CACHE_DIR, a set made before by the same scripts and tools is copied
from there instead (the build trees of one checkout share it: the set takes
most of a minute to make), and a new set is left there.
"""
import hashlib
import os
import random
import shutil
import subprocess
import sys

import write_field_streams

# The encoder and the reference decoder, as the build found them.
FFMPEG = "ffmpeg"
X264 = "x264"

# Raw sources: name -> (lavfi graph, size, frames).
SOURCES = {
    "qcif": ("testsrc=size=176x144:rate=25", "176x144", 4),
    "odd": ("testsrc2=size=200x120:rate=25,noise=alls=20:allf=t", "200x120", 3),
    "cif": ("mandelbrot=size=352x288:rate=25,noise=alls=12:allf=t", "352x288", 2),
    "qcif_motion": ("testsrc2=size=176x144:rate=25,noise=alls=8:allf=t", "176x144", 12),
    "odd_motion": ("testsrc2=size=200x120:rate=25,noise=alls=8:allf=t", "200x120", 8),
    "cif_motion": ("mandelbrot=size=352x288:rate=25,noise=alls=6:allf=t", "352x288", 6),
}

INTRA_BASELINE = ["--profile", "baseline", "--keyint", "1"]
INTRA_HIGH = ["--profile", "high", "--no-cabac", "--keyint", "1"]
# P pictures only, every partition size, vectors searched far.
P_BASELINE = ["--profile", "baseline", "--partitions", "all", "--me", "umh", "--merange", "32"]
P_HIGH = ["--profile", "high", "--no-cabac", "--bframes", "0", "--weightp", "0",
          "--partitions", "all"]
# CABAC, P pictures with two references (x264's --qp 0 is lossless High
# 4:4:4, which the decoder refuses: QP 1 is the lowest lossy one).
P_MAIN_CABAC = ["--profile", "main", "--bframes", "0", "--weightp", "0", "--ref", "2",
                "--partitions", "all"]
P_HIGH_CABAC = ["--profile", "high", "--bframes", "0", "--weightp", "0", "--ref", "2",
                "--partitions", "all"]

# name -> (source, x264 arguments)
CASES = {
    "baseline": ("qcif", INTRA_BASELINE),
    "baseline_cif": ("cif", INTRA_BASELINE),
    "baseline_no_deblock": ("qcif", INTRA_BASELINE + ["--no-deblock"]),
    "baseline_deblock_offsets": ("cif", INTRA_BASELINE + ["--deblock", "-3:2"]),
    "baseline_deblock_extreme": ("qcif", INTRA_BASELINE + ["--deblock", "6:-6", "--qp", "40"]),
    "baseline_chroma_offset": ("cif", INTRA_BASELINE + ["--chroma-qp-offset", "5"]),
    "baseline_chroma_offset_low": ("qcif", INTRA_BASELINE + ["--chroma-qp-offset", "-7", "--qp", "45"]),
    "baseline_qp51": ("qcif", INTRA_BASELINE + ["--qp", "51"]),
    "baseline_qp1": ("qcif", INTRA_BASELINE + ["--qp", "1"]),
    "baseline_slices": ("cif", INTRA_BASELINE + ["--slice-max-mbs", "37"]),
    "baseline_odd_size": ("odd", INTRA_BASELINE),
    "high_cqm_jvt": ("cif", INTRA_HIGH + ["--cqm", "jvt"]),
    "high_8x8_lowqp": ("qcif", INTRA_HIGH + ["--qp", "10"]),
    "high_4x4_only_cqm": ("qcif", INTRA_HIGH + ["--no-8x8dct", "--cqm", "jvt"]),
    "high_odd_size_cqm": ("odd", INTRA_HIGH + ["--cqm", "jvt", "--deblock", "2:2"]),
    "high_slices_chroma_offset": ("odd", INTRA_HIGH + ["--slice-max-mbs", "11", "--chroma-qp-offset", "-4"]),
    "high_random_cqm": ("cif", INTRA_HIGH + ["--cqmfile", "@random.cqm"]),
    "high_qp51_chroma_offset_max": ("qcif", INTRA_HIGH + ["--qp", "51", "--cqm", "jvt", "--chroma-qp-offset", "12"]),
    "baseline_strong_aq": ("cif", INTRA_BASELINE + ["--aq-mode", "2", "--aq-strength", "2.0", "--crf", "30"]),
    "p_baseline_ref1": ("qcif_motion", P_BASELINE + ["--ref", "1"]),
    "p_baseline_ref2": ("qcif_motion", P_BASELINE + ["--ref", "2", "--qp", "36"]),
    "p_baseline_ref16": ("qcif_motion", P_BASELINE + ["--ref", "16", "--qp", "20"]),
    "p_baseline_slices4": ("cif_motion", P_BASELINE + ["--ref", "2", "--slices", "4"]),
    "p_baseline_odd_size": ("odd_motion", P_BASELINE + ["--ref", "3"]),
    "p_high_8x8": ("qcif_motion", P_HIGH + ["--ref", "2"]),
    "p_high_8x8_cqm": ("odd_motion", P_HIGH + ["--ref", "2", "--cqm", "jvt", "--qp", "30"]),
    "p_high_fake_interlaced": ("qcif_motion", P_HIGH + ["--ref", "2", "--fake-interlaced"]),
    "p_high_fake_interlaced_slices": ("cif_motion", P_HIGH + ["--fake-interlaced", "--slices", "4"]),
    "cabac_main": ("qcif_motion", P_MAIN_CABAC),
    "cabac_main_odd_size": ("odd_motion", P_MAIN_CABAC + ["--qp", "30"]),
    "cabac_high": ("qcif_motion", P_HIGH_CABAC),
    "cabac_high_qp1": ("qcif_motion", P_HIGH_CABAC + ["--qp", "1"]),
    "cabac_high_qp51": ("qcif_motion", P_HIGH_CABAC + ["--qp", "51"]),
    "cabac_high_slices4": ("cif_motion", P_HIGH_CABAC + ["--slices", "4"]),
    "cabac_high_slice_max_mbs7": ("odd_motion", P_HIGH_CABAC + ["--slice-max-mbs", "7"]),
    "cabac_high_deblock_offsets": ("qcif_motion", P_HIGH_CABAC + ["--deblock", "-3:2"]),
    "cabac_high_no_deblock": ("qcif_motion", P_HIGH_CABAC + ["--no-deblock"]),
    "cabac_high_odd_size_cqm": ("odd_motion", P_HIGH_CABAC + ["--cqm", "jvt", "--qp", "24"]),
    "cabac_high_intra": ("odd", ["--profile", "high", "--keyint", "1", "--qp", "20"]),
    "cabac_high_fake_interlaced": ("qcif_motion", P_HIGH_CABAC + ["--fake-interlaced"]),
    "cabac_high_init_qp": ("cif_motion", P_HIGH_CABAC + ["--crf", "20", "--chroma-qp-offset", "-3"]),
}


def write_random_cqm(path):
    """Scaling matrices with every list different, entries 4..255."""
    rng = random.Random(5)
    names = ["INTRA4X4_LUMA", "INTRA4X4_CHROMAU", "INTRA4X4_CHROMAV", "INTER4X4_LUMA",
             "INTER4X4_CHROMAU", "INTER4X4_CHROMAV", "INTRA8X8_LUMA", "INTER8X8_LUMA"]
    with open(path, "w") as f:
        for name in names:
            count = 64 if "8X8" in name else 16
            f.write("%s =\n%s\n" % (name, ",".join(str(rng.randint(4, 255)) for _ in range(count))))


def run(args, **kw):
    subprocess.run(args, check=True, stdout=kw.get("stdout", subprocess.DEVNULL),
                   stderr=subprocess.DEVNULL)


def write_md5s(out, name):
    """One MD5 per picture of ffmpeg's single-threaded decode of NAME.264."""
    stream = os.path.join(out, name + ".264")
    md5 = subprocess.run([FFMPEG, "-threads", "1", "-i", stream, "-fps_mode", "passthrough",
                          "-f", "framemd5", "-"],
                         check=True, capture_output=True, text=True).stdout
    lines = [l.split(",")[-1].strip() for l in md5.splitlines() if l and not l.startswith("#")]
    with open(os.path.join(out, name + ".md5"), "w") as f:
        f.write("\n".join(lines) + "\n")


def cache_key():
    """What the set depends on: these scripts and the two tools."""
    key = hashlib.sha256()
    here = os.path.dirname(os.path.abspath(__file__))
    for script in (__file__, os.path.join(here, "write_field_streams.py")):
        with open(script, "rb") as f:
            key.update(f.read())
    for tool in (FFMPEG, X264):
        path = shutil.which(tool) or tool
        info = os.stat(path)
        key.update(("%s %d %d" % (path, info.st_size, info.st_mtime_ns)).encode())
    return key.hexdigest()[:24]


def copy_set(source, target):
    os.makedirs(target, exist_ok=True)
    for name in os.listdir(source):
        shutil.copyfile(os.path.join(source, name), os.path.join(target, name))


def keep_set(out, cached):
    """Leaves OUT's set in the cache whole or not at all (a folder renamed
    into place), so a tree never copies a set still being written."""
    partial = "%s.%d" % (cached, os.getpid())
    copy_set(out, partial)
    try:
        os.rename(partial, cached)
    except OSError:  # another tree left the same set first
        shutil.rmtree(partial, ignore_errors=True)


def main():
    global FFMPEG, X264
    out, FFMPEG, X264 = sys.argv[1:4]
    cached = os.path.join(sys.argv[4], cache_key()) if len(sys.argv) > 4 else None
    if cached and os.path.exists(os.path.join(cached, "cases.txt")):
        copy_set(cached, out)
        return
    make_set(out)
    if cached:
        os.makedirs(os.path.dirname(cached), exist_ok=True)
        keep_set(out, cached)


def make_set(out):
    os.makedirs(out, exist_ok=True)
    for name, (graph, size, frames) in SOURCES.items():
        run([FFMPEG, "-y", "-f", "lavfi", "-i", graph, "-frames:v", str(frames),
             "-pix_fmt", "yuv420p", "-f", "rawvideo", os.path.join(out, name + ".yuv")])
    cqm = os.path.join(out, "random.cqm")
    write_random_cqm(cqm)
    for name, (source, args) in CASES.items():
        graph, size, frames = SOURCES[source]
        args = [cqm if a == "@random.cqm" else a for a in args]
        stream = os.path.join(out, name + ".264")
        run([X264, "--quiet", "--threads", "1", "--input-res", size, "--fps", "25"] + args +
            ["-o", stream, os.path.join(out, source + ".yuv")])
        write_md5s(out, name)
    names = list(CASES) + write_field_streams.write_all(out)
    for name in names[len(CASES):]:
        write_md5s(out, name)
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.write("\n".join(names) + "\n")
    for name in SOURCES:
        os.remove(os.path.join(out, name + ".yuv"))
    os.remove(cqm)


if __name__ == "__main__":
    main()
