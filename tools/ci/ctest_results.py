#!/usr/bin/env python3
"""Counts one ctest run's results from its JUnit file (ctest --output-junit).

usage: ctest_results.py RESULTS.xml
Prints "PASSED FAILED SKIPPED" on the first line, then the name of each
failed test, one a line. The counts are ctest's own: a test that did not run
because it asked to be skipped (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) or
is disabled is skipped; one that did not run for any other reason (a fixture
that failed, a missing program) has failed.
"""
import sys
import xml.etree.ElementTree as ET


def classify(case):
    status = case.get("status", "")
    if status == "fail" or case.find("failure") is not None or case.find("error") is not None:
        return "failed"
    if status == "disabled":
        return "skipped"
    skipped = case.find("skipped")
    if status == "notrun" or skipped is not None:
        reason = skipped.get("message", "") if skipped is not None else ""
        return "skipped" if reason.startswith("SKIP_") else "failed"
    return "passed"


def main():
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    failed = []
    for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
        kind = classify(case)
        counts[kind] += 1
        if kind == "failed":
            failed.append(case.get("name", "?"))
    print(counts["passed"], counts["failed"], counts["skipped"])
    for name in failed:
        print(name)


if __name__ == "__main__":
    main()
