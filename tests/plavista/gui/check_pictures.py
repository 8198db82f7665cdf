#!/usr/bin/env python3
"""Compares what the player's end-to-end test saved with ffmpeg's pictures of
the same files: the snapshot JPEG (decoded by djpeg) and the screenshot of the
video area must each be close to one of the file's pictures.

check_pictures.py FFMPEG DJPEG FIXTURES SHOTS
Exit 77 (skipped) when nothing was saved (the test program could not run)."""
import os
import re
import subprocess
import sys
import tempfile

# Best peak signal-to-noise ratio over the file's pictures, in dB: a snapshot
# is the decoded picture through the snapshot's JPEG (~27 dB on the test
# pattern's hard colour edges); the screen adds scaling and the display's
# colour conversion (~27 dB). Another picture of the clip scores ~15 dB, a
# window without the picture ~7 dB.
SNAPSHOT_DB = 24.0
SCREEN_DB = 20.0


def best_psnr(ffmpeg, clip, image):
    """The best match of image among the clip's pictures."""
    with tempfile.TemporaryDirectory() as tmp:
        stats = os.path.join(tmp, "psnr.txt")
        graph = ("[1:v]scale=320:240,format=yuv420p[b];[0:v]format=yuv420p[a];"
                 "[a][b]psnr=stats_file=%s" % stats.replace(":", "\\:"))
        run = subprocess.run([ffmpeg, "-v", "error", "-i", clip, "-i", image, "-lavfi", graph,
                              "-f", "null", "-"], capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError("ffmpeg: %s" % run.stderr.strip())
        with open(stats) as f:
            values = [m.group(1) for m in re.finditer(r"psnr_avg:(\S+)", f.read())]
    return max(float("inf") if v == "inf" else float(v) for v in values)


def main():
    ffmpeg, djpeg, fixtures, shots = sys.argv[1:5]
    checks = []
    for container in ("avi", "mp4"):
        clip = os.path.join(fixtures, "clip." + container)
        stem = os.path.join(shots, "clip_" + container)
        checks.append((clip, stem + "_snapshot.jpg", SNAPSHOT_DB))
        checks.append((clip, stem + "_screen.bmp", SCREEN_DB))
    if not any(os.path.exists(image) for _, image, _ in checks):
        print("nothing saved: the test program did not run")
        return 77
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for clip, image, limit in checks:
            if not os.path.exists(image):
                print("missing: %s" % image)
                failures += 1
                continue
            if image.endswith(".jpg"):
                ppm = os.path.join(tmp, os.path.basename(image) + ".ppm")
                with open(ppm, "wb") as out:
                    if subprocess.run([djpeg, "-ppm", image], stdout=out).returncode != 0:
                        print("djpeg cannot read %s" % image)
                        failures += 1
                        continue
                image = ppm
            db = best_psnr(ffmpeg, clip, image)
            verdict = "ok" if db >= limit else "FAIL"
            print("%s: best %.2f dB against %s (at least %.0f): %s" %
                  (os.path.basename(image), db, os.path.basename(clip), limit, verdict))
            failures += db < limit
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
