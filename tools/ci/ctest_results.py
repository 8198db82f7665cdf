#!/usr/bin/env python3
"""Counts one ctest run's results from its JUnit file (ctest --output-junit).

usage: ctest_results.py RESULTS.xml [GTEST_RESULTS_DIR]
Prints "PASSED FAILED SKIPPED" on the first line, then the name of each
failed test, one a line. The counts are ctest's own: a test that did not run
because it asked to be skipped (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) or
is disabled is skipped; one that did not run for any other reason (a fixture
that failed, a missing program) has failed.

A GoogleTest program runs whole as one ctest test and writes its cases'
results to GTEST_RESULTS_DIR/<test>.xml: where that file is, the test counts
as its cases ("test: Suite.Case" for a failed one). A run that failed although
no case did (a crash after the last case, a leak found at exit) counts one
failure more, under the test's own name.
"""
import os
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


def gtest_cases(path):
    """(kind, "Suite.Case") for each case of a GoogleTest XML file, or None
    where the file is missing or unreadable."""
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None
    cases = []
    for case in root.iter("testcase"):
        name = "%s.%s" % (case.get("classname", "?"), case.get("name", "?"))
        if case.find("failure") is not None or case.find("error") is not None:
            kind = "failed"
        elif case.get("result") == "skipped" or case.get("status") == "notrun":
            kind = "skipped"
        else:
            kind = "passed"
        cases.append((kind, name))
    return cases


def count(results, gtest_dir=None):
    """{kind: count} and the failed names of one run."""
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    failed = []
    for test in ET.parse(results).getroot().iter("testcase"):
        name = test.get("name", "?")
        kind = classify(test)
        cases = None
        if gtest_dir and kind != "skipped":
            cases = gtest_cases(os.path.join(gtest_dir, name + ".xml"))
        if not cases:
            counts[kind] += 1
            if kind == "failed":
                failed.append(name)
            continue
        for case_kind, case_name in cases:
            counts[case_kind] += 1
            if case_kind == "failed":
                failed.append("%s: %s" % (name, case_name))
        if kind == "failed" and not any(k == "failed" for k, _ in cases):
            counts["failed"] += 1
            failed.append(name)
    return counts, failed


def main():
    counts, failed = count(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    print(counts["passed"], counts["failed"], counts["skipped"])
    for name in failed:
        print(name)


if __name__ == "__main__":
    main()
