#!/usr/bin/env python3
"""Where a build tree's build time went, from its .ninja_log.

build_costs.py TREE [--top N]

Each step's time is the wall time ninja recorded for it, from its last
build; one step that writes several files counts once. On a machine whose
processors ran one step each (jobs no more than processors, nothing else
running), the sum is the build's processor time and the sum divided by the
processors is its wall time. The steps are summed by kind (compile, link,
test listing, other) and by target (the CMakeFiles/<target>.dir of the
output), largest first.
"""
import argparse
import collections
import os
import re


def last_steps(log):
    """(start ms, end ms, command hash) -> first output, for the last run of
    every output."""
    last = {}
    with open(log) as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 5:
                last[parts[3]] = (int(parts[0]), int(parts[1]), parts[4])
    steps = {}
    for output, step in sorted(last.items()):
        steps.setdefault(step, output)
    return steps


def kind_of(output):
    if output.endswith((".o", ".obj")):
        return "compile"
    if output.endswith("_tests.cmake"):
        return "test listing"
    if output.endswith((".a", ".dll", ".exe", ".ocx")) or output.startswith("bin/"):
        return "link"
    return "other"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tree")
    parser.add_argument("--top", type=int, default=20)
    args = parser.parse_args()
    steps = last_steps(os.path.join(args.tree, ".ninja_log"))
    kinds = collections.Counter()
    targets = collections.Counter()
    for (start, end, _), output in steps.items():
        kinds[kind_of(output)] += end - start
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
        targets[m.group(1) if m else "(custom steps)"] += end - start
    total = sum(kinds.values())
    print(f"{len(steps)} steps, {total / 1000:.0f} s in all: " +
          ", ".join(f"{k} {v / 1000:.0f} s" for k, v in kinds.most_common()))
    for target, ms in targets.most_common(args.top):
        print(f"  {ms / 1000:7.1f} s  {target}")


if __name__ == "__main__":
    main()
