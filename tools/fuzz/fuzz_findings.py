"""What a libFuzzer run found: the inputs it wrote beside its crashes.

Crashes, leaks, time-outs and memory exhaustion count as written. An input
written as slow ("slow-unit-...", past -report_slow_units) counts when it is
slow again run alone: libFuzzer times inputs by the wall clock, and on a
loaded machine an input of milliseconds once took a second.
"""
import os
import re
import subprocess

KINDS = ("crash-", "leak-", "timeout-", "oom-", "slow-unit-")


def option(command, name, default):
    """The value of libFuzzer's -name=VALUE in command, as an int."""
    for word in command:
        if word.startswith(f"-{name}="):
            return int(word.split("=", 1)[1])
    return default


def slow_alone(program, path, slow_seconds, timeout_seconds):
    """Whether the input at path, run alone, takes slow_seconds or fails."""
    try:
        run = subprocess.run([program, f"-timeout={timeout_seconds}", path],
                             capture_output=True, text=True, errors="replace",
                             timeout=timeout_seconds * 3 + 30)
    except subprocess.TimeoutExpired:
        return True
    took = re.search(r"Executed .* in (\d+) ms", run.stdout + run.stderr)
    return run.returncode != 0 or took is None or int(took.group(1)) >= slow_seconds * 1000


def findings(folder, program, slow_seconds, timeout_seconds):
    """(paths that count, slow inputs that were quick alone) in folder."""
    counted, passed = [], []
    for name in sorted(os.listdir(folder)):
        if not name.startswith(KINDS):
            continue
        path = os.path.join(folder, name)
        if name.startswith("slow-unit-") and not slow_alone(program, path, slow_seconds,
                                                             timeout_seconds):
            passed.append(path)
        else:
            counted.append(path)
    return counted, passed
