#!/bin/bash
# Runs clang-tidy (the checks .clang-tidy names) over the product code, with
# the native tree's compile database: every source a product room compiles
# natively, and our headers they include. Tests, tools, build trees and the
# system's GoogleTest stay out. Any finding fails the run.
#
#   tools/ci/tidy_check.sh            (QX_JOBS parallel processes)
#
# It costs about six processor minutes (three on two cores); it needs the
# native tree configured (it configures it), not built.
source "$(dirname "$0")/common.sh"

tidy="$(command -v clang-tidy-14 || command -v clang-tidy || true)"
if [ -z "$tidy" ]; then
    echo "tidy check: clang-tidy not installed (tools/setup/install-deps.sh)" >&2
    exit 1
fi

# Configured every time (seconds), so that the database lists every source.
tree="$repo/build/native"
mkdir -p "$tree"
if ! cmake --preset native >"$tree/configure.log" 2>&1; then
    cat "$tree/configure.log"
    echo "tidy check: configuring the native tree FAILED"
    exit 1
fi

mapfile -t sources < <(python3 - "$tree/compile_commands.json" "$repo" <<'EOF'
import json, os, sys
repo = sys.argv[2] + os.sep
left_out = ("tests", "tools", "build")
for entry in json.load(open(sys.argv[1])):
    path = os.path.join(entry["directory"], entry["file"])
    if path.startswith(repo) and path[len(repo):].split(os.sep)[0] not in left_out:
        print(path[len(repo):])
EOF
)

echo "=== tidy check: ${#sources[@]} product sources, $jobs at a time"
log="$tree/tidy.log"
status=0
printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 4 "$tidy" -p "$tree" --quiet >"$log" 2>&1 || status=$?
# A header's finding shows once for every source that includes it.
findings="$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' "$log" | sed "s#^$repo/##" | sort -u || true)"
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    if [ -n "$findings" ]; then
        echo "$findings"
        echo "tidy check: $(wc -l <<<"$findings") findings (whole log: $log)"
    else
        tail -n 40 "$log"
        echo "tidy check: clang-tidy FAILED (status $status; whole log: $log)"
    fi
    exit 1
fi
echo "tidy check: no findings"
