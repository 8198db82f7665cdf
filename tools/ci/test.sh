#!/bin/bash
# Installs everything, builds every flavour and runs every test:
#   native          Linux, AddressSanitizer + UBSan: the portable code's tests
#   native-release  optimised: libraries, tools, benchmarks, the ThreadSanitizer run
#   fuzz            clang + libFuzzer: every parser's fuzz target, time-bounded
#   win32           the Windows deliverables; their tests run under 32-bit Wine
#   win64-check     the same Windows code for x86-64, its tests under 64-bit Wine
#
#   tools/ci/test.sh [--no-install] [FLAVOUR...]   (default: all five)
#
# Each flavour's tests run in a network namespace of their own (loopback
# only), so that fixed ports (the board's UDP 8000, the camera ports) never
# meet another run on the machine; everything they write lies in the build
# tree (TMPDIR included). One run at a time per tree: a second run of the same
# tree waits for the first. The run ends with one summary table and the line
# "N passed, N failed, N skipped"; the status is non-zero when anything failed.
source "$(dirname "$0")/common.sh"

install=1
if [ "${1:-}" = "--no-install" ]; then
    install=""
    shift
fi
flavours=("$@")
[ ${#flavours[@]} -gt 0 ] || flavours=(native native-release fuzz win32 win64-check)

[ -n "$install" ] && install_dependencies

# The house rules before anything is built: the format always; clang-tidy
# over the code the chosen flavours compile: the native tree's sources with
# the native flavour, the Windows-only ones with a Windows flavour (from the
# win32 tree's compile database, else win64-check's).
tools/ci/format_check.sh
tidy_parts=()
[[ " ${flavours[*]} " == *" native "* ]] && tidy_parts+=(native)
if [[ " ${flavours[*]} " == *" win32 "* ]]; then
    tidy_parts+=(win32)
elif [[ " ${flavours[*]} " == *" win64-check "* ]]; then
    tidy_parts+=(win64-check)
fi
if [ ${#tidy_parts[@]} -gt 0 ]; then tools/ci/tidy_check.sh "${tidy_parts[@]}"; fi

# A private network stack needs root (unshare --net) and ip (iproute2) to
# bring its loopback up; elsewhere the tests share the machine's, and say so.
netns=""
if [ "$(id -u)" -eq 0 ] && unshare --net ip link set lo up 2>/dev/null; then
    netns=1
else
    echo "note: no private network namespace here (unshare --net refused);" \
        "tests use the machine's network stack and may meet other runs' ports"
fi

in_own_network() {  # CMD...: runs CMD in a fresh network namespace, loopback up
    if [ -n "$netns" ]; then
        unshare --net bash -c 'ip link set lo up && exec "$@"' in_own_network "$@"
    else
        "$@"
    fi
}

ctest_progress() {
    echo "$(grep -c ' Test *#[0-9]*: ' "$1" || true) tests done"
}

# Results per flavour, for the summary.
declare -A passed failed skipped seconds cpu failed_names second_names no_start_names

# cpu_now: processor seconds (user + system) of every program this shell has
# waited for so far, so that a flavour's cost shows apart from whatever else
# runs on the machine. ("times" reports this shell's children only when the
# shell itself runs it, never in a pipe or a command substitution.)
children_cpu() {
    mkdir -p "$repo/build"
    times >"$repo/build/.times.$$"
    cpu_now="$(awk 'END { split($1, u, "m"); split($2, s, "m")
                          printf "%d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$repo/build/.times.$$")"
    rm -f "$repo/build/.times.$$"
}

# run_tests PRESET [CTEST ARGS...]: the tree's tests (or those the arguments
# select), results in build/PRESET/test-results.xml.
run_tests() {
    local preset="$1" tree="$repo/build/$1"
    shift
    local total
    total="$(ctest --preset "$preset" -N "$@" 2>/dev/null | sed -n 's/^Total Tests: //p')"
    echo "=== $preset: testing (${total:-?} tests${netns:+, in a network namespace of their own})"
    rm -rf "$tree/tmp" "$tree/test-results.xml" "$tree/gtest-results"
    mkdir -p "$tree/tmp"
    local status=0
    (
        export TMPDIR="$tree/tmp"
        run_logged "$preset: testing" "$tree/ctest.log" ctest_progress \
            in_own_network ctest --preset "$preset" -j "$jobs" "$@" \
            --output-junit "$tree/test-results.xml"
    ) || status=$?
    # The passing tests are in the log; failures and skips are shown here.
    grep -v -E '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$tree/ctest.log" |
        grep -v '^ *$' | tail -n 400 || true
    local counts=""
    if [ -f "$tree/test-results.xml" ] &&
        counts="$(python3 tools/ci/ctest_results.py "$tree/test-results.xml" "$tree/gtest-results")"; then
        read -r passed[$preset] failed[$preset] skipped[$preset] <<<"$(head -n 1 <<<"$counts")"
        failed_names[$preset]="$(tail -n +2 <<<"$counts")"
        # ctest failing with no failed test (no tests, a bad preset) still fails.
        if [ "$status" -ne 0 ] && [ "${failed[$preset]}" -eq 0 ]; then
            failed[$preset]=1
            failed_names[$preset]="ctest ended with status $status"
        fi
    else
        passed[$preset]=0 failed[$preset]=1 skipped[$preset]=0
        failed_names[$preset]="ctest wrote no readable results (status $status)"
    fi
    # Tests that passed only on another run (the Windows trees give a failed
    # program a second one): ctest's log keeps every run, its JUnit file only
    # the last.
    second_names[$preset]="$(python3 tools/ci/second_runs.py "$tree/ctest.log" 2>/dev/null || true)"
    # Runs whose program never started (the Wine runner says so): a fault of
    # the runner or the machine, not of the test, and never a silent pass.
    no_start_names[$preset]="$(python3 tools/ci/second_runs.py --no-start "$tree/ctest.log" \
        2>/dev/null || true)"
    # Fuzz targets: their executions per second, one line each.
    if [ "$preset" = fuzz ]; then cat "$tree"/fuzz-rates/*.rate 2>/dev/null || true; fi
}

# What a flavour builds and which of its tests run: by default everything.
# The optimised tree builds the programs of its own tests, the whole-stream
# decoder checks and the ThreadSanitizer tests (the other tests run under the
# sanitizers in the native tree; release_checks builds every library, tool
# and benchmark optimised). A Windows tree whose programs cannot run here (a
# kernel without 32-bit execution) builds the deliverables and runs the
# checks that need no Wine: export tables, public headers and the objects'
# stack alignment.
scope_of() {  # PRESET: sets targets and selection
    targets=() selection=()
    case "$1" in
        native-release)
            targets=(release_tests) selection=(-L release) ;;
        win32 | win64-check)
            local arch=32
            [ "$1" = win64-check ] && arch=64
            if ! tools/wine/qxwine --arch $arch --tree "$repo/build/$1" --can-run 2>/dev/null; then
                echo "=== $1: Wine cannot run these programs here: deliverables and static checks only"
                targets=(deliverables) selection=(-L 'exports|headers|static')
            else
                # The runner's launcher (tools/wine/launch.cpp) returns the
                # code a program ends with, and Wine's desktop stays open for
                # the whole run (tools/wine/hold_desktop.cpp), so Wine's
                # server never kills a program that passes as it ends; a
                # failed program still runs once more, and the log keeps
                # both runs.
                selection=(--repeat until-pass:2)
            fi ;;
    esac
}

# The tree's lock is held on descriptor 9 by this shell only: the steps run
# with it closed ("9>&-"), so that no program they leave behind (a Wine
# server, an Xvfb) keeps the tree locked.
for preset in "${flavours[@]}"; do
    start=$SECONDS
    children_cpu
    cpu_start=$cpu_now
    mkdir -p "build/$preset"
    exec 9>"build/$preset/.test-run.lock"
    if ! flock -n 9; then
        echo "=== $preset: waiting for another run of this tree to finish"
        flock 9
    fi
    scope_of "$preset"
    if build_preset "$preset" "${targets[@]}" 9>&-; then
        run_tests "$preset" "${selection[@]}" 9>&-
    else
        passed[$preset]=0 failed[$preset]=1 skipped[$preset]=0
        failed_names[$preset]="the build"
    fi
    exec 9>&-
    seconds[$preset]=$((SECONDS - start))
    children_cpu
    cpu[$preset]=$((cpu_now - cpu_start))
done

# The summary: one row per flavour, then the failed tests, those with a run
# that did not start and those that passed only on a second run, then the
# totals.
sum_passed=0 sum_failed=0 sum_skipped=0
echo
echo "=== summary"
printf '%-14s %8s %8s %8s %9s %9s %9s %9s\n' flavour passed failed skipped no-start 2nd-run time \
    processor
for preset in "${flavours[@]}"; do
    printf '%-14s %8d %8d %8d %9d %9d %6dm%02ds %6dm%02ds\n' "$preset" "${passed[$preset]}" \
        "${failed[$preset]}" "${skipped[$preset]}" \
        "$(grep -c . <<<"${no_start_names[$preset]:-}" || true)" \
        "$(grep -c . <<<"${second_names[$preset]:-}" || true)" \
        $((seconds[$preset] / 60)) $((seconds[$preset] % 60)) $((cpu[$preset] / 60)) $((cpu[$preset] % 60))
    sum_passed=$((sum_passed + passed[$preset]))
    sum_failed=$((sum_failed + failed[$preset]))
    sum_skipped=$((sum_skipped + skipped[$preset]))
done
for preset in "${flavours[@]}"; do
    [ "${failed[$preset]}" -gt 0 ] || continue
    echo "failed in $preset:"
    sed 's/^/    /' <<<"${failed_names[$preset]}"
done
for preset in "${flavours[@]}"; do
    [ -n "${no_start_names[$preset]:-}" ] || continue
    echo "did not start in $preset:"
    sed 's/^/    /' <<<"${no_start_names[$preset]}"
done
for preset in "${flavours[@]}"; do
    [ -n "${second_names[$preset]:-}" ] || continue
    echo "passed only on a second run in $preset:"
    sed 's/^/    /' <<<"${second_names[$preset]}"
done
echo "$sum_passed passed, $sum_failed failed, $sum_skipped skipped"
[ "$sum_failed" -eq 0 ]
