#!/usr/bin/env python3
"""The tests of one ctest run that passed only after a failed run.

usage: second_runs.py CTEST.log

Reads ctest's own output (run with --repeat until-pass:N, which gives a
failed test another run): every run of a test ends in a result line
("Test #12: name ....***Failed  3.10 sec", then "Test #12: name ....
Passed  2.90 sec"). The JUnit file keeps only the last run, so a test that
failed and then passed looks there like any other pass. Prints one line per
such test, "name (passed on run N; before: WHAT)", in the order of the log.
"""
import re
import sys

RESULT = re.compile(r"Test +#(\d+): (.+?) \.+ *(.+?) +[0-9.]+ sec\s*$")


def second_runs(lines):
    """(name, runs, earlier outcomes) of each test whose last run passed
    after at least one that did not."""
    runs = {}
    for line in lines:
        m = RESULT.search(line)
        if m:
            number, name, outcome = m.groups()
            runs.setdefault(number, (name, []))[1].append(outcome.lstrip("*").strip())
    found = []
    for name, outcomes in runs.values():
        if len(outcomes) > 1 and outcomes[-1] == "Passed":
            found.append((name, len(outcomes), outcomes[:-1]))
    return found


def main():
    with open(sys.argv[1], errors="replace") as log:
        for name, count, before in second_runs(log):
            print(f"{name} (passed on run {count}; before: {', '.join(before)})")


if __name__ == "__main__":
    main()
