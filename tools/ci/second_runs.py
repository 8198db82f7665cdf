#!/usr/bin/env python3
"""The tests of one ctest run that passed only after a failed run, and those
with a run that never started.

usage: second_runs.py [--no-start] CTEST.log

Reads ctest's own output (run with --repeat until-pass:N, which gives a
failed test another run, and --output-on-failure): every run of a test ends
in a result line ("Test #12: name ....***Failed  3.10 sec", then "Test #12:
name .... Passed  2.90 sec"), a failed run's output right after it. The JUnit
file keeps only the last run, so a test that failed and then passed looks
there like any other pass. A failed run whose output holds the Wine runner's
"qxwine: NO START:" line never ran its program (tools/wine/qxwine): its
outcome reads "Did not start".

Prints one line per test that passed after another run, "name (passed on run
N; before: WHAT)", in the order of the log; with --no-start, one line per
test with a run that did not start, "name (did not start on run N[, M])".
"""
import re
import sys

RESULT = re.compile(r"Test +#(\d+): (.+?) \.+ *(.+?) +[0-9.]+ sec\s*$")
START = re.compile(r"^\s*Start +\d+: ")
NO_START = "qxwine: NO START:"
DID_NOT_START = "Did not start"


def runs_of(lines):
    """{test number: (name, [outcome of each run])}, in the order of the log."""
    runs = {}
    last = None  # the outcomes list and index of the run whose output follows
    for line in lines:
        m = RESULT.search(line)
        if m:
            number, name, outcome = m.groups()
            outcomes = runs.setdefault(number, (name, []))[1]
            outcomes.append(outcome.lstrip("*").strip())
            last = (outcomes, len(outcomes) - 1)
        elif START.search(line):
            last = None
        elif last and NO_START in line and last[0][last[1]] != "Passed":
            last[0][last[1]] = DID_NOT_START
    return runs


def second_runs(lines):
    """(name, runs, earlier outcomes) of each test whose last run passed
    after at least one that did not."""
    found = []
    for name, outcomes in runs_of(lines).values():
        if len(outcomes) > 1 and outcomes[-1] == "Passed":
            found.append((name, len(outcomes), outcomes[:-1]))
    return found


def no_starts(lines):
    """(name, [1-based runs that did not start]) of each test with such a run."""
    found = []
    for name, outcomes in runs_of(lines).values():
        missed = [i + 1 for i, outcome in enumerate(outcomes) if outcome == DID_NOT_START]
        if missed:
            found.append((name, missed))
    return found


def main():
    args = sys.argv[1:]
    starts = args[:1] == ["--no-start"]
    with open(args[-1], errors="replace") as log:
        lines = log.readlines()
    if starts:
        for name, missed in no_starts(lines):
            print(f"{name} (did not start on run {', '.join(map(str, missed))})")
        return
    for name, count, before in second_runs(lines):
        print(f"{name} (passed on run {count}; before: {', '.join(before)})")


if __name__ == "__main__":
    main()
