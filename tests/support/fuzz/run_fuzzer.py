#!/usr/bin/env python3
"""Runs one libFuzzer target for a bounded time on a fresh corpus.

run_fuzzer.py --name NAME --work DIR --rates DIR -- FUZZER [OPTION...] --seeds [DIR...]

The corpus, the log and any crash input go under --work (inside the build
tree); the seed folders that exist are read, never written. Prints one line
with the executions per second (also kept in RATES/NAME.rate for the CI
log); on failure the end of the fuzzer's log follows.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys


def last_match(pattern, text, default="?"):
    found = re.findall(pattern, text)
    return found[-1] if found else default


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--rates", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    seeds = []
    if "--seeds" in command:
        at = command.index("--seeds")
        seeds = [s for s in command[at + 1:] if os.path.isdir(s)]
        command = command[:at]

    corpus = os.path.join(args.work, "corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    os.makedirs(args.rates, exist_ok=True)
    log_path = os.path.join(args.work, "fuzz.log")
    full = command + ["-print_final_stats=1",
                      "-artifact_prefix=" + os.path.join(args.work, "crash-"),
                      corpus] + seeds
    with open(log_path, "w") as log:
        result = subprocess.run(full, stdout=log, stderr=subprocess.STDOUT, cwd=args.work)
    with open(log_path, errors="replace") as log:
        text = log.read()

    rate = last_match(r"stat::average_exec_per_sec:\s*(\d+)", text)
    runs = last_match(r"stat::number_of_executed_units:\s*(\d+)", text)
    cov = last_match(r"cov: (\d+)", text)
    corp = last_match(r"corp: (\d+)", text)
    line = f"{args.name}: {rate} exec/s ({runs} runs, cov {cov}, corpus {corp})"
    if result.returncode != 0:
        line += f" FAILED (exit {result.returncode}, see {log_path})"
    with open(os.path.join(args.rates, args.name + ".rate"), "w") as out:
        out.write(line + "\n")
    print(line)
    if result.returncode != 0:
        print("".join(text.splitlines(keepends=True)[-120:]))
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
