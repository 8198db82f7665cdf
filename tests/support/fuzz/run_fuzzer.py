#!/usr/bin/env python3
"""Runs one libFuzzer target for a bounded time on a fresh corpus.

run_fuzzer.py --name NAME --work DIR --rates DIR [--total S --list FILE]
              -- FUZZER [OPTION...] --seeds [DIR...]

The corpus, the log and the findings (crash, leak, time-out and slow inputs,
in DIR/findings) go under --work (inside the build tree); the seed folders
that exist are read, never written. An input slower than the fuzzer's
-report_slow_units is a finding like a crash when it is slow again run alone
(tools/fuzz/fuzz_findings.py): the run fails. Prints one line
with the executions per second (also kept in RATES/NAME.rate for the CI
log); on failure the findings and the end of the fuzzer's log follow. With --total above 0
the run takes its share of S seconds over the targets of the list FILE (at
least 5 s, never more than its own -max_total_time).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools", "fuzz"))
import fuzz_findings  # noqa: E402


def last_match(pattern, text, default="?"):
    found = re.findall(pattern, text)
    return found[-1] if found else default


MIN_SHARE = 5


def share_of(total, list_path, command):
    """The command with -max_total_time cut to this target's share."""
    with open(list_path) as listed:
        count = sum(1 for line in listed if line.strip())
    share = max(MIN_SHARE, total // max(count, 1))
    result = []
    for option in command:
        if option.startswith("-max_total_time="):
            own = int(option.split("=", 1)[1])
            option = f"-max_total_time={min(own, share)}"
        result.append(option)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--rates", required=True)
    parser.add_argument("--total", type=int, default=0)
    parser.add_argument("--list")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    seeds = []
    if "--seeds" in command:
        at = command.index("--seeds")
        seeds = [s for s in command[at + 1:] if os.path.isdir(s)]
        command = command[:at]
    if args.total > 0 and args.list:
        command = share_of(args.total, args.list, command)

    corpus = os.path.join(args.work, "corpus")
    findings = os.path.join(args.work, "findings")
    for fresh in (corpus, findings):
        shutil.rmtree(fresh, ignore_errors=True)
        os.makedirs(fresh)
    os.makedirs(args.rates, exist_ok=True)
    log_path = os.path.join(args.work, "fuzz.log")
    full = command + ["-print_final_stats=1",
                      "-artifact_prefix=" + findings + os.sep,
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
    found, quick = fuzz_findings.findings(findings, command[0],
                                          fuzz_findings.option(command, "report_slow_units", 10),
                                          fuzz_findings.option(command, "timeout", 1200))
    failed = result.returncode != 0 or bool(found)
    if failed:
        line += f" FAILED (exit {result.returncode}, see {log_path})"
        line += "".join(f"\n    {path}" for path in found)
    line += "".join(f"\n    slow once, quick alone: {path}" for path in quick)
    with open(os.path.join(args.rates, args.name + ".rate"), "w") as out:
        out.write(line + "\n")
    print(line)
    if failed:
        print("".join(text.splitlines(keepends=True)[-120:]))
    if not failed:
        return 0
    return result.returncode if result.returncode != 0 else 1


if __name__ == "__main__":
    sys.exit(main())
