#!/usr/bin/env python3
"""Checks ctest_results.py on written result files: a ctest JUnit file and
the GoogleTest files of the programs it ran.

usage: ctest_results_test.py SCRATCH_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ctest_results import count  # noqa: E402

# ctest's view: (test, its JUnit element's attributes and body)
CTEST = [
    ("whole", 'status="run"', ""),
    ("broken", 'status="fail"', '<failure message="Failed"/>'),
    ("crashed", 'status="fail"', '<failure message="Failed"/>'),
    ("leaky", 'status="fail"', '<failure message="Failed"/>'),
    ("script", 'status="run"', ""),
    ("absent", 'status="notrun"', '<skipped message="SKIP_RETURN_CODE=77"/>'),
    ("unstarted", 'status="notrun"', '<skipped message="Fixture failed"/>'),
]

# GoogleTest's view of the programs that wrote one: (suite, case, body or "skip")
GTEST = {
    "whole": [("A", "One", ""), ("A", "Two", ""), ("B", "Three", "skip")],
    "broken": [("A", "One", ""), ("A", "Bad", '<failure message="x"/>')],
    "leaky": [("A", "One", "")],  # every case passed; the run failed at exit
}


def write(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "gtest"))
    with open(os.path.join(folder, "ctest.xml"), "w") as f:
        f.write('<testsuite name="run">\n')
        for name, attributes, body in CTEST:
            f.write('<testcase name="%s" %s>%s</testcase>\n' % (name, attributes, body))
        f.write("</testsuite>\n")
    for program, cases in GTEST.items():
        with open(os.path.join(folder, "gtest", program + ".xml"), "w") as f:
            f.write('<testsuites name="AllTests">\n')
            for suite, case, body in cases:
                if body == "skip":
                    f.write('<testsuite name="%s"><testcase name="%s" classname="%s" '
                            'status="run" result="skipped"><skipped message=""/></testcase>'
                            '</testsuite>\n' % (suite, case, suite))
                else:
                    f.write('<testsuite name="%s"><testcase name="%s" classname="%s" '
                            'status="run" result="completed">%s</testcase></testsuite>\n'
                            % (suite, case, suite, body))
            f.write("</testsuites>\n")


def main():
    folder = sys.argv[1]
    write(folder)
    counts, failed = count(os.path.join(folder, "ctest.xml"), os.path.join(folder, "gtest"))
    # whole 2+1 skipped, broken 1+1 failed, crashed 1 failed, leaky 1 passed +
    # 1 failed, script 1, absent skipped, unstarted failed.
    expected = ({"passed": 5, "failed": 4, "skipped": 2},
                ["broken: A.Bad", "crashed", "leaky", "unstarted"])
    ok = (counts, failed) == expected
    if not ok:
        print("counted %s, failed %s; expected %s" % (counts, failed, expected))
    # Without the GoogleTest files every ctest test counts once.
    plain = count(os.path.join(folder, "ctest.xml"))
    if plain != ({"passed": 2, "failed": 4, "skipped": 1},
                 ["broken", "crashed", "leaky", "unstarted"]):
        print("without case files: %s" % (plain,))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
