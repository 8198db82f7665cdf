#!/usr/bin/env python3
"""Checks second_runs.py on written ctest logs and on a real ctest run.

usage: second_runs_test.py CTEST SCRATCH_DIR

The real run is a small project whose tests fail on their first run and
pass on their second, one of them as a program the Wine runner could not
start, run with --repeat until-pass:2 --output-on-failure as CI runs the
Windows tests: the listings must name them from ctest's own output.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from second_runs import no_starts, second_runs  # noqa: E402

# (what the log shows, its lines, the listing expected)
CASES = [
    ("a pass after a failure, among steady results", [
        "    Start 1: Flaky.Case",
        "    Start 2: steady",
        "1/3 Test #2: steady ...........................   Passed    0.00 sec",
        "2/3 Test #3: broken ...........................***Failed    0.00 sec",
        "2/3 Test #1: Flaky.Case .......................***Failed    0.01 sec",
        "    Start 1: Flaky.Case",
        "    Test #3: broken ...........................***Failed    0.00 sec",
        "    Test #1: Flaky.Case .......................   Passed    0.00 sec",
    ], [("Flaky.Case", 2, ["Failed"])]),
    ("a timeout and a crash before the pass", [
        "1/2 Test #7: plavex_window_tests ..............***Timeout 1800.02 sec",
        "1/2 Test #9: wine.session.start .............   Passed    3.20 sec",
        "    Test #7: plavex_window_tests ..............***Exception: SegFault  4.51 sec",
        "    Test #7: plavex_window_tests ..............   Passed   80.10 sec",
    ], [("plavex_window_tests", 3, ["Timeout", "Exception: SegFault"])]),
    ("nothing repeated", [
        "1/1 Test #1: only .............................   Passed    0.00 sec",
        "100% tests passed, 0 tests failed out of 1",
    ], []),
    ("a program that did not start, then passed", [
        "    Start 4: panoctl_upload_tests",
        "1/2 Test #4: panoctl_upload_tests .............***Failed    0.16 sec",
        "qxwine-launch: did not start Z:\\t\\bin\\panoctl_upload_tests.exe: a DLL it imports was"
        " not found (0xc0000135)",
        "qxwine: NO START: /t/bin/panoctl_upload_tests.exe: the launcher could not start it",
        "",
        "    Start 4: panoctl_upload_tests",
        "    Test #4: panoctl_upload_tests .............   Passed   12.00 sec",
    ], [("panoctl_upload_tests", 2, ["Did not start"])]),
    ("the runner's words in a later test's output name that test only", [
        "1/3 Test #5: a ................................***Failed    1.00 sec",
        "[  FAILED  ] A.Case",
        "    Start 6: b",
        "2/3 Test #6: b ................................***Failed    0.10 sec",
        "qxwine: NO START: /t/bin/b.exe: Wine ended with status 1 before the launcher ran",
        "    Test #5: a ................................   Passed    1.00 sec",
        "    Test #6: b ................................   Passed    3.00 sec",
    ], [("a", 2, ["Failed"]), ("b", 2, ["Did not start"])]),
]

# (what the log shows, its lines, the no-start listing expected)
NO_START_CASES = [
    ("twice without a start, so failed", [
        "1/1 Test #2: c ................................***Failed    0.10 sec",
        "qxwine: NO START: /t/bin/c.exe: no such file",
        "    Test #2: c ................................***Failed    0.10 sec",
        "qxwine: NO START: /t/bin/c.exe: no such file",
    ], [("c", [1, 2])]),
    ("a test that prints the words and passes started", [
        "1/1 Test #3: d ................................   Passed    0.10 sec",
        "qxwine: NO START: from a passing test's own output",
    ], []),
    ("a failure of the program itself", [
        "1/1 Test #3: e ................................***Failed    0.10 sec",
        "[  FAILED  ] E.Case",
    ], []),
]

FLAKY_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(second_runs NONE)
enable_testing()
add_test(NAME flaky COMMAND sh -c "[ -e mark ] || {{ touch mark; exit 1; }}")
add_test(NAME steady COMMAND true)
add_test(NAME unstarted COMMAND sh -c "[ -e mark2 ] || {{ touch mark2; \\
  echo 'qxwine: NO START: unstarted.exe: no such file' >&2; exit 126; }}")
"""


def real_run(ctest, scratch):
    source, build = os.path.join(scratch, "src"), os.path.join(scratch, "build")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(source)
    with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
        f.write(FLAKY_PROJECT.format())
    cmake = os.path.join(os.path.dirname(ctest), "cmake")
    subprocess.run([cmake, "-S", source, "-B", build], check=True, capture_output=True,
                   timeout=120)
    run = subprocess.run([ctest, "--repeat", "until-pass:2", "--output-on-failure"], cwd=build,
                         capture_output=True, text=True, timeout=120)
    return run.returncode, run.stdout.splitlines()


def main():
    ctest, scratch = sys.argv[1], sys.argv[2]
    failures = 0
    for what, lines, expected in CASES:
        found = second_runs(lines)
        if found != expected:
            print(f"FAIL {what}: {found}, expected {expected}")
            failures += 1
    for what, lines, expected in NO_START_CASES:
        found = no_starts(lines)
        if found != expected:
            print(f"FAIL {what}: {found}, expected {expected}")
            failures += 1
    status, lines = real_run(ctest, scratch)
    found = sorted(name for name, _, _ in second_runs(lines))
    unstarted = no_starts(lines)
    if status != 0 or found != ["flaky", "unstarted"] or unstarted != [("unstarted", [1])]:
        print(f"FAIL a real ctest run (status {status}) lists {found} and {unstarted}")
        print("\n".join(lines))
        failures += 1
    total = len(CASES) + len(NO_START_CASES) + 1
    print(f"{total - failures} of {total} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
