#!/usr/bin/env python3
"""Checks that a slow or timed-out fuzz input fails both fuzz runners.

usage: fuzz_limits_test.py SCRATCH_DIR

A stand-in fuzzer (this file, run with --pose) behaves as libFuzzer does
when one input runs long: with -report_slow_units it writes the input as
"slow-unit-..." beside the crashes and goes on (exit 0); at -timeout it
writes "timeout-..." and stops (exit 70); given the input alone it says how
long it took. The ctest runner (tests/support/fuzz/run_fuzzer.py) and
tools/fuzz/fuzz_budget.py must both fail on a time-out and on a slow input
that is slow again alone, pass a clean run and a slow input that is quick
alone (the machine was busy), and hand the fuzzer both limits.
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RUN_FUZZER = os.path.join(ROOT, "tests", "support", "fuzz", "run_fuzzer.py")
BUDGET = os.path.join(HERE, "fuzz_budget.py")
STATS = "stat::number_of_executed_units: 10\nstat::average_exec_per_sec: 5\n"


def pose(argv):
    """The stand-in fuzzer: QX_POSE says how its one input went."""
    options = dict(a.split("=", 1) for a in argv if a.startswith("-") and "=" in a)
    kind = os.environ.get("QX_POSE", "clean")
    if "-artifact_prefix" not in options:  # one input, run alone
        took = 5 if kind == "slow-once" else 3000
        print(f"Executed {argv[-1]} in {took} ms")
        return 0
    with open(os.environ["QX_POSE_ARGS"], "w") as out:
        out.write("\n".join(argv))
    prefix = options["-artifact_prefix"]
    if kind in ("slow", "slow-once"):
        print("Slowest unit: 3 s:")
        open(prefix + "slow-unit-5eed", "w").close()
    if kind == "timeout":
        print("==1== ERROR: libFuzzer: timeout after 10 seconds")
        open(prefix + "timeout-5eed", "w").close()
        return 70
    print(STATS)
    return 0


def write_pose_program(scratch):
    program = os.path.join(scratch, "pose_fuzzer")
    with open(program, "w") as f:
        f.write(f"#!/bin/sh\nexec {sys.executable} {os.path.abspath(__file__)} --pose \"$@\"\n")
    os.chmod(program, 0o755)
    return program


def run_ctest_runner(scratch, program):
    work = os.path.join(scratch, "ctest-work")
    return subprocess.run(
        [sys.executable, RUN_FUZZER, "--name", "pose", "--work", work, "--rates",
         os.path.join(scratch, "rates"), "--", program, "-max_total_time=5",
         "-timeout=10", "-report_slow_units=2", "--seeds"],
        capture_output=True, text=True, timeout=60).returncode


def run_budget(scratch, program):
    tree = os.path.join(scratch, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    with open(os.path.join(tree, "fuzz-targets.txt"), "w") as listed:
        listed.write(f"pose\t{program}\t4096\t\t2\t10\n")
    return subprocess.run([sys.executable, BUDGET, "--tree", tree, "--seconds", "5"],
                          capture_output=True, text=True, timeout=60).returncode


def main():
    if sys.argv[1:2] == ["--pose"]:
        return pose(sys.argv[2:])
    scratch = os.path.abspath(sys.argv[1])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    program = write_pose_program(scratch)
    args_file = os.path.join(scratch, "args")
    os.environ["QX_POSE_ARGS"] = args_file
    failures = 0
    cases = 0
    for runner, run in (("run_fuzzer.py", run_ctest_runner), ("fuzz_budget.py", run_budget)):
        for kind, fails in (("clean", False), ("slow", True), ("slow-once", False),
                            ("timeout", True)):
            cases += 1
            os.environ["QX_POSE"] = kind
            if os.path.exists(args_file):
                os.remove(args_file)
            status = run(scratch, program)
            given = open(args_file).read().split("\n") if os.path.exists(args_file) else []
            limits = "-timeout=10" in given and "-report_slow_units=2" in given
            if (status != 0) != fails or not limits:
                print(f"FAIL {runner}, {kind} input: status {status}, limits given: {limits}")
                failures += 1
    print(f"{cases - failures} of {cases} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
