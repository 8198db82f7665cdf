#!/usr/bin/env python3
"""Lists the product sources a compile database holds, for tools/ci/tidy_check.sh.

    tidy_sources.py REPO NATIVE_DB
        prints every product source of the native tree's database, one a line
        (relative to REPO): tests, tools and build trees stay out.

    tidy_sources.py REPO NATIVE_DB WINDOWS_DB OUT_DIR RESOURCE_DIR
        prints the product sources only the Windows tree compiles (those the
        native check has not seen) and writes OUT_DIR/compile_commands.json:
        their commands rewritten for clang, which reads them as the MinGW-w64
        cross compiler would (its target, its libstdc++ and Windows headers).
"""
import json
import os
import shlex
import subprocess
import sys

LEFT_OUT = ("tests", "tools", "build")
SOURCE_ENDINGS = (".c", ".cpp")
# GCC options clang does not know. The stack boundary only changes the code
# made (32-bit Windows guarantees 4-byte stack alignment), not what is read.
GCC_ONLY_PREFIXES = ("-mincoming-stack-boundary=",)


def arguments(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def generated_as_system(arg, repo):
    """Headers the build generates (the control's type library header) are
    searched as system headers: their names are the generator's, not ours."""
    build = os.path.join(repo, "build", "")
    if arg.startswith("-I" + build):
        return "-isystem" + arg[2:]
    return arg


def product_entries(db_path, repo):
    """(relative path, entry) of each product C/C++ source of a database."""
    for entry in json.load(open(db_path)):
        path = os.path.join(entry["directory"], entry["file"])
        if not path.startswith(repo) or not path.endswith(SOURCE_ENDINGS):
            continue
        relative = path[len(repo):]
        if relative.split(os.sep)[0] not in LEFT_OUT:
            yield relative, entry


def cross_search_dirs(compiler):
    """The cross compiler's target and its own #include <...> directories, in order."""
    target = subprocess.run([compiler, "-dumpmachine"], capture_output=True, text=True,
                            check=True).stdout.strip()
    report = subprocess.run([compiler, "-E", "-x", "c++", "-", "-v"], input="",
                            capture_output=True, text=True, check=True).stderr.splitlines()
    start = report.index("#include <...> search starts here:") + 1
    end = report.index("End of search list.")
    return target, [os.path.normpath(line.strip()) for line in report[start:end]]


def clang_include_args(compiler, resource_dir):
    """clang's options to read a source as the cross compiler does: its target,
    its libstdc++, clang's own built-in headers in place of GCC's (whose
    intrinsics clang cannot read), then the MinGW-w64 headers. Nothing of the
    host's /usr/include is searched."""
    target, dirs = cross_search_dirs(compiler)
    libstdcxx = [d for d in dirs if "/c++" in d]
    gcc_own = [d for d in dirs if "/lib/gcc/" in d and d not in libstdcxx]
    system = [d for d in dirs if d not in libstdcxx and d not in gcc_own]
    ordered = libstdcxx + [os.path.join(resource_dir, "include")] + system
    return ["--target=" + target, "-nostdinc", "-Wno-unknown-warning-option"] + [
        "-isystem" + d for d in ordered]


def main():
    repo = os.path.join(sys.argv[1], "")
    native = dict(product_entries(sys.argv[2], repo))
    if len(sys.argv) == 3:
        print("\n".join(native))
        return
    windows_db, out_dir, resource_dir = sys.argv[3:6]
    only_windows = [(path, entry) for path, entry in product_entries(windows_db, repo)
                    if path not in native]
    rewritten = []
    extra = {}
    for path, entry in only_windows:
        args = arguments(entry)
        compiler = args[0]
        if compiler not in extra:
            extra[compiler] = clang_include_args(compiler, resource_dir)
        kept = [generated_as_system(a, repo) for a in args[1:]
                if not a.startswith(GCC_ONLY_PREFIXES)]
        driver = "clang" if path.endswith(".c") else "clang++"
        rewritten.append({"directory": entry["directory"], "file": entry["file"],
                          "arguments": [driver] + extra[compiler] + kept})
        print(path)
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "compile_commands.json"), "w") as out:
        json.dump(rewritten, out, indent=1)


if __name__ == "__main__":
    main()
