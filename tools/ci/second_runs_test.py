#!/usr/bin/env python3
"""Checks second_runs.py on written ctest logs and on a real ctest run.

usage: second_runs_test.py CTEST SCRATCH_DIR

The real run is a small project whose test fails on its first run and
passes on its second, run with --repeat until-pass:2 as CI runs the
Windows tests: the listing must name it from ctest's own output.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from second_runs import second_runs  # noqa: E402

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
]

FLAKY_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(second_runs NONE)
enable_testing()
add_test(NAME flaky COMMAND sh -c "[ -e mark ] || {{ touch mark; exit 1; }}")
add_test(NAME steady COMMAND true)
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
    run = subprocess.run([ctest, "--repeat", "until-pass:2"], cwd=build, capture_output=True,
                         text=True, timeout=120)
    return run.returncode, run.stdout.splitlines()


def main():
    ctest, scratch = sys.argv[1], sys.argv[2]
    failures = 0
    for what, lines, expected in CASES:
        found = second_runs(lines)
        if found != expected:
            print(f"FAIL {what}: {found}, expected {expected}")
            failures += 1
    status, lines = real_run(ctest, scratch)
    found = [name for name, _, _ in second_runs(lines)]
    if status != 0 or found != ["flaky"]:
        print(f"FAIL a real ctest run (status {status}) lists {found}, expected ['flaky']")
        print("\n".join(lines))
        failures += 1
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
