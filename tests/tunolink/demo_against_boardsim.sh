#!/bin/bash
# Runs the Windows demo under Wine against the native board simulator on
# loopback: both builds speak the same protocol over a real socket.
#   demo_against_boardsim.sh NATIVE_BOARDSIM QXWINE WIN32_TREE DEMO_EXE ADDRESS
# Exit 77 (skipped) when the native simulator has not been built.
set -u
boardsim="$1" qxwine="$2" tree="$3" demo="$4" address="$5"
[ -x "$boardsim" ] || { echo "no native boardsim at $boardsim: skipped"; exit 77; }

log="$(mktemp)"
# The simulator ends by itself after 120 s should this script be killed.
"$boardsim" --address "$address" --seconds 120 > "$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do
    grep -q listening "$log" && break
    kill -0 $sim 2>/dev/null || { cat "$log"; exit 1; }
    sleep 0.1
done
grep -q listening "$log" || { echo "boardsim did not start"; cat "$log"; exit 1; }

timeout 90 "$qxwine" --tree "$tree" "$demo" "$address"
status=$?
echo "--- board simulator log"
cat "$log"
exit $status
