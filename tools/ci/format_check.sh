#!/bin/bash
# Checks that the tree's own C and C++ sources are as clang-format writes
# them (.clang-format at the top). Every such file is tracked by git, so the
# list is git's: build trees and anything untracked stay out, and the tree
# holds no third-party source (GoogleTest and opencore-amr come from the
# system or are built beside it).
#
#   tools/ci/format_check.sh          lists the files that differ, fails if any
#   tools/ci/format_check.sh --list   prints the file list, one a line
#
# To reformat what differs:  tools/ci/format_check.sh --list | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/../.."

# The Debian 12 version: another version may lay out the same code otherwise.
format="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$format" ]; then
    echo "format check: clang-format not installed (tools/setup/install-deps.sh)" >&2
    exit 1
fi

sources() {
    git ls-files -z -- '*.c' '*.cpp' '*.h'
}

# No file to check is a broken check (no git, or not a git checkout), never a pass.
count="$( (sources || true) | tr -cd '\0' | wc -c)"
if [ "$count" -eq 0 ]; then
    echo "format check: no C/C++ sources found to check (needs git and a git checkout)" >&2
    exit 1
fi

if [ "${1:-}" = "--list" ]; then
    sources | tr '\0' '\n'
    exit 0
fi

# One line per file that differs; clang-format's own report (every
# differing line) stays out of the CI log unless asked for with -v.
report="$(sources | xargs -0 -n 100 -P 2 "$format" --dry-run -Werror 2>&1 || true)"
if [ "${1:-}" = "-v" ]; then
    echo "$report"
fi
differing="$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)"
if [ -n "$differing" ]; then
    echo "format check: $(wc -l <<<"$differing") files differ from .clang-format:"
    sed 's/^/    /' <<<"$differing"
    echo "reformat them: tools/ci/format_check.sh --list | xargs clang-format -i"
    exit 1
fi
# Any other complaint (an unreadable file, a bad .clang-format) fails too.
if grep -q . <<<"$report"; then
    echo "$report"
    exit 1
fi
echo "format check: $count files as .clang-format writes them"
