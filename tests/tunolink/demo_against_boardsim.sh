#!/bin/bash
# Runs the demo against the board simulator program on loopback, each a
# separate process speaking the protocol over a real socket (under Wine the
# demo is the Windows build through Tunolink.dll).
#   demo_against_boardsim.sh BOARDSIM ADDRESS DEMO-COMMAND...
# The address is appended to the demo command. Exit 77 (skipped) when the
# simulator has not been built or the demo's runner skips.
set -u
boardsim="$1" address="$2"
shift 2
[ -x "$boardsim" ] || { echo "no board simulator at $boardsim: skipped"; exit 77; }

log="$(mktemp)"
# The simulator ends by itself after a while should this script be killed.
"$boardsim" --address "$address" --seconds 1500 > "$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do
    grep -q listening "$log" && break
    kill -0 $sim 2>/dev/null || break
    sleep 0.1
done
grep -q listening "$log" || { echo "boardsim did not start"; cat "$log"; exit 1; }

"$@" "$address"
status=$?
echo "--- board simulator log"
cat "$log"
exit $status
