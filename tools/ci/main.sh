#!/bin/bash
# The main job: builds the deliverables and runs them on the bundled
# simulators. The board simulator (a native program) answers on 127.0.0.1:8000
# and the tuning library's demo, as a Windows program under Wine, talks to it
# through Tunolink.dll. Where Wine cannot run, the native build of the same
# demo does the session instead, and says so.
source "$(dirname "$0")/common.sh"

install_dependencies
build_preset native-release boardsim tunolink-demo
build_preset win32

bin_native="$repo/build/native-release/bin"
bin_win="$repo/build/win32/bin"
"$bin_native/boardsim" --address 127.0.0.1 --port 8000 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT
sleep 0.5

set +e
tools/wine/qxwine --tree "$repo/build/win32" "$bin_win/tunolink-demo.exe" 127.0.0.1
status=$?
if [ $status -eq 77 ]; then
    echo "main: Wine cannot run here; running the native build of the demo instead"
    "$bin_native/tunolink-demo" 127.0.0.1
    status=$?
fi
exit $status
