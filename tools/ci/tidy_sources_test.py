#!/usr/bin/env python3
"""Checks tidy_sources.py on a small tree compiled by the real cross compiler.

usage: tidy_sources_test.py SCRATCH_DIR

The tree has a source both databases list, one only the Windows database
lists, a test, a resource script and a header generated into the build tree.
Only the Windows-only product source may be listed, and clang-tidy reading
the rewritten database must compile it as the MinGW-w64 compiler does (its
libstdc++ with std::thread, <windows.h>) and report the one finding planted
in it, and none from the generated header. Skipped (77) where the cross
compiler or clang-tidy is missing.
"""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CROSS = "i686-w64-mingw32-g++-posix"
TIDY = shutil.which("clang-tidy-14") or shutil.which("clang-tidy")
CLANG = shutil.which("clang-14") or shutil.which("clang")

WINDOWS_ONLY = """#include <windows.h>
#include <thread>
#include "gen_header.h"
#define PLANTED -1
int Run() {
    std::thread worker([] { ::Sleep(0); });
    worker.join();
    return PLANTED + kGenerated;
}
"""
# A name the reserved-identifier check would report, were the header ours.
GENERATED = "#define __gen_header_h__\nconstexpr int kGenerated = 1;\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def entry(repo, build, relative, compiler, extra=()):
    return {"directory": build, "file": os.path.join(repo, relative),
            "command": " ".join([compiler, *extra, "-std=c++20", "-Wall", "-Werror",
                                 "-mincoming-stack-boundary=2", "-c",
                                 os.path.join(repo, relative)])}


def make_tree(scratch):
    repo = os.path.join(scratch, "repo")
    build = os.path.join(repo, "build", "win32")
    gen = os.path.join(build, "gen")
    write(os.path.join(repo, "room", "shared.cpp"), "int Shared() { return 1; }\n")
    write(os.path.join(repo, "room", "win32", "only.cpp"), WINDOWS_ONLY)
    write(os.path.join(repo, "tests", "room_test.cpp"), "int main() { return 0; }\n")
    write(os.path.join(repo, "room", "room.rc"), "\n")
    write(os.path.join(gen, "gen_header.h"), GENERATED)
    native = [entry(repo, build, "room/shared.cpp", "c++")]
    windows = [entry(repo, build, name, CROSS, ["-I" + gen])
               for name in ("room/shared.cpp", "room/win32/only.cpp", "tests/room_test.cpp",
                            "room/room.rc")]
    write(os.path.join(scratch, "native.json"), json.dumps(native))
    write(os.path.join(scratch, "windows.json"), json.dumps(windows))
    write(os.path.join(repo, ".clang-tidy"),
          "Checks: '-*,bugprone-macro-parentheses,bugprone-reserved-identifier'\n"
          "HeaderFilterRegex: '.*'\n")
    return repo, build


def main():
    if not (shutil.which(CROSS) and TIDY and CLANG):
        print("skipped: needs %s, clang and clang-tidy" % CROSS)
        return 77
    scratch = os.path.abspath(sys.argv[1])
    shutil.rmtree(scratch, ignore_errors=True)
    repo, build = make_tree(scratch)
    resource = subprocess.run([CLANG, "-print-resource-dir"], capture_output=True, text=True,
                              check=True).stdout.strip()
    db_dir = os.path.join(build, "tidy")
    listed = subprocess.run(
        [sys.executable, os.path.join(HERE, "tidy_sources.py"), repo,
         os.path.join(scratch, "native.json"), os.path.join(scratch, "windows.json"), db_dir,
         resource], capture_output=True, text=True, check=True).stdout.split()
    failures = []
    if listed != ["room/win32/only.cpp"]:
        failures.append("listed %s, expected only room/win32/only.cpp" % listed)
    args = json.load(open(os.path.join(db_dir, "compile_commands.json")))[0]["arguments"]
    if "-mincoming-stack-boundary=2" in args or "-isystem/usr/include" in args:
        failures.append("GCC's option or the host's headers kept: %s" % args)
    run = subprocess.run([TIDY, "-p", db_dir, "--quiet", os.path.join(repo, "room/win32/only.cpp")],
                         capture_output=True, text=True)
    findings = [line for line in run.stdout.splitlines() if ": warning: " in line or
                ": error: " in line]
    if len(findings) != 1 or "bugprone-macro-parentheses" not in findings[0]:
        failures.append("clang-tidy reported %s (expected the planted macro alone); output:\n%s%s"
                        % (findings, run.stdout, run.stderr))
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("tidy_sources: 1 Windows-only source listed, read as %s, 1 finding" % CROSS)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
