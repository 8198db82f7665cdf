#!/usr/bin/env python3
"""Runs every libFuzzer target of a fuzz tree for a chosen time each.

fuzz_budget.py [--tree build/fuzz] [--seconds 600] [--corpus DIR] [--jobs N]
               [--only SUBSTRING] [--findings DIR]

The targets come from the tree's fuzz-targets.txt (written at configure
time; build them first: cmake --build --preset fuzz), with the tree's limits
of one input: slower than its slow seconds it is a finding, at its time-out
the fuzzer stops on it. Each target grows its
own folder of a shared corpus (default <tree>/fuzz-corpus/<target>) that
persists between runs, seeded from the target's seed folders. Crashes,
leaks, time-outs and slow inputs are kept under --findings (default
<tree>/fuzz-findings/<target>/); the summary lists them (a slow input counts
when it is slow again run alone: fuzz_findings.py), and the exit status is 1
when any target found something.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

import fuzz_findings


# The limits of one input where the list gives none (a tree configured
# before it carried them).
DEFAULT_SLOW = "2"
DEFAULT_TIMEOUT = "10"


def read_targets(tree):
    path = os.path.join(tree, "fuzz-targets.txt")
    if not os.path.exists(path):
        sys.exit(f"fuzz_budget: no {path}: configure and build the fuzz preset first")
    targets = []
    with open(path) as listed:
        for line in listed:
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 4 and parts[0]:
                seeds = [s for s in parts[3].split(",") if s and os.path.isdir(s)]
                given = parts[4:6]
                slow, timeout = given + [DEFAULT_SLOW, DEFAULT_TIMEOUT][len(given):]
                targets.append({"name": parts[0], "program": parts[1],
                                 "max_len": parts[2], "seeds": seeds,
                                 "slow": slow, "timeout": timeout})
    return targets


def last(pattern, text, default="?"):
    found = re.findall(pattern, text)
    return found[-1] if found else default


def run_one(target, args):
    name = target["name"]
    corpus = os.path.join(args.corpus, name)
    findings = os.path.join(args.findings, name)
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(findings, exist_ok=True)
    log_path = os.path.join(findings, "fuzz.log")
    command = [target["program"], f"-max_total_time={args.seconds}",
               f"-max_len={target['max_len']}", "-rss_limit_mb=2048",
               f"-timeout={target['timeout']}", f"-report_slow_units={target['slow']}",
               "-print_final_stats=1", "-artifact_prefix=" + findings + os.sep,
               corpus] + target["seeds"]
    if not os.path.exists(target["program"]):
        return name, f"{name}: not built ({target['program']})", True
    with open(log_path, "w") as log:
        result = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, cwd=findings)
    with open(log_path, errors="replace") as log:
        text = log.read()
    found, quick = fuzz_findings.findings(findings, target["program"], int(target["slow"]),
                                          int(target["timeout"]))
    rate = last(r"stat::average_exec_per_sec:\s*(\d+)", text)
    cov = last(r"cov: (\d+)", text)
    line = f"{name}: {rate} exec/s, cov {cov}, corpus {len(os.listdir(corpus))} inputs"
    bad = result.returncode != 0 or bool(found)
    if bad:
        line += f", FOUND (exit {result.returncode}): " + ", ".join(found) + f" (log {log_path})"
    if quick:
        line += ", slow once but quick alone: " + ", ".join(quick)
    return name, line, bad


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tree", default="build/fuzz")
    parser.add_argument("--seconds", type=int, default=600)
    parser.add_argument("--corpus")
    parser.add_argument("--findings")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    args.tree = os.path.abspath(args.tree)
    args.corpus = os.path.abspath(args.corpus or os.path.join(args.tree, "fuzz-corpus"))
    args.findings = os.path.abspath(args.findings or os.path.join(args.tree, "fuzz-findings"))
    targets = [t for t in read_targets(args.tree) if args.only in t["name"]]
    if not targets:
        sys.exit("fuzz_budget: no targets")
    print(f"fuzz_budget: {len(targets)} targets, {args.seconds} s each, {args.jobs} at a time, "
          f"corpus {args.corpus}", flush=True)
    bad_any = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for _, line, bad in pool.map(lambda t: run_one(t, args), targets):
            print(line, flush=True)
            bad_any |= bad
    print("fuzz_budget: " + ("findings above" if bad_any else "no findings"))
    return 1 if bad_any else 0


if __name__ == "__main__":
    sys.exit(main())
