#!/bin/bash
# The main job: builds the deliverables and runs them on the bundled
# simulators, under Wine:
#   1. the board simulator (a native program) on 127.0.0.1:8000 and a short
#      tuning session against it through Tunolink.dll (tunolink-demo);
#   2. the tuning program QORA_Tunoractl.exe against the simulator, on the
#      user's display or an Xvfb of its own, with a screenshot of its Top page
#      and then of every built page, shown one by one.
# Where the kernel cannot execute 32-bit programs, the same Windows code runs
# from the win64-check build under 64-bit Wine, and the job says so.
# --no-install skips the package step.
source "$(dirname "$0")/common.sh"

[ "${1:-}" = "--no-install" ] || install_dependencies
# Only what the job runs: the simulator natively, the demo, the library and
# the tuning program for Windows.
windows_targets=(tunolink-demo Tunolink QORA_Tunoractl tunora-pager)
build_preset native-release boardsim

arch=32
win_preset=win32
if ! tools/wine/qxwine --tree "$repo/build/win32" --env >/dev/null 2>&1; then
    echo "main: 32-bit Wine cannot run here; using the win64-check build under 64-bit Wine"
    arch=64
    win_preset=win64-check
fi
build_preset $win_preset "${windows_targets[@]}"
win_tree="$repo/build/$win_preset"

set +e
bin_native="$repo/build/native-release/bin"
"$bin_native/boardsim" --address 127.0.0.1 --port 8000 > "$repo/build/boardsim-main.log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT
for _ in $(seq 50); do grep -q listening "$repo/build/boardsim-main.log" && break; sleep 0.1; done
grep -q listening "$repo/build/boardsim-main.log" || { cat "$repo/build/boardsim-main.log"; exit 1; }

echo "=== tuning session through Tunolink.dll"
tools/wine/qxwine --arch $arch --tree "$win_tree" "$win_tree/bin/tunolink-demo.exe" 127.0.0.1
status=$?
kill $sim 2>/dev/null; wait $sim 2>/dev/null

echo "=== the tuning program against the simulator"
tools/tunora-run/tunora-run --arch $arch --native-tree "$repo/build/native-release" \
    --win32-tree "$win_tree" || status=1
exit $status
