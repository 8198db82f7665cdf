#!/bin/bash
# Checks that the Wine runner names a program that never ran, apart from one
# that ran and failed: each start failure ends with status 126 and the line
# "qxwine: NO START:" on standard error, a program that ran never does.
#
#   no_start_test.sh QXWINE ARCH TREE
#
# Cases: a program that runs (the start probe beside its DLL: status 3), one
# that ends by an exception (its code said in full), the probe copied
# without its DLL (the loader refuses it), a missing program,
# and a launcher that Wine cannot run (QXWINE_LAUNCHER naming a file that is
# no program: Wine ends before the launcher could mark that it ran).
set -u
qxwine="$1" arch="$2" tree="$3"
"$qxwine" --arch "$arch" --tree "$tree" --can-run || exit 77
scratch="$tree/scratch/no-start-test"
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$tree/bin/qxwine-start-probe.exe" "$scratch/alone.exe"
echo "this is no program" >"$scratch/bad-launcher.exe"

failures=0
last_err=""
check() {  # WHAT EXPECTED_STATUS EXPECT_NO_START(0|1) [ENV=VALUE...] -- PROGRAM [ARGS...]
    local what="$1" want="$2" named="$3"
    shift 3
    local envs=()
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    local err status
    err="$(env "${envs[@]}" "$qxwine" --arch "$arch" --tree "$tree" "$@" 2>&1 >/dev/null)"
    status=$?
    last_err="$err"
    local said=0
    grep -q '^qxwine: NO START: ' <<<"$err" && said=1
    if [ "$status" -ne "$want" ] || [ "$said" -ne "$named" ]; then
        echo "FAIL $what: status $status (expected $want), NO START line $said (expected $named)"
        echo "$err" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $what: status $status"
        echo "$err" | grep -E 'NO START|did not start|exception' | sed 's/^/    /'
    fi
}

check "a program that runs" 3 0 -- "$tree/bin/qxwine-start-probe.exe"
check "a program that ends by an exception" 1 0 -- "$tree/bin/qxwine-start-probe.exe" raise
if ! grep -q 'ended by exception 0xe0515801' <<<"$last_err"; then
    echo "FAIL the exception's code is not said"
    failures=$((failures + 1))
fi
check "a program without its DLL" 126 1 -- "$scratch/alone.exe"
check "a missing program" 126 1 -- "$scratch/missing.exe"
check "a launcher Wine cannot run" 126 1 QXWINE_LAUNCHER="$scratch/bad-launcher.exe" -- \
    "$tree/bin/qxwine-start-probe.exe"
[ "$failures" -eq 0 ]
