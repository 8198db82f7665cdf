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
# The work runs in three lanes, so that no processor waits while there is
# work: the builds one after another, the flavours' tests one after another,
# each as soon as its tree is built, and the tidy check. Tests run at the
# normal priority, the builds below them and the tidy check lowest, so that
# the builds and the check only take the time the tests leave idle (Wine
# starting, a test waiting for its peer) and no test is slowed by them.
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
# The lanes take the flavours in this order: the native tests first (the
# most programs), then the Windows trees, whose tests leave the processors
# idle longest, while the rest builds; the optimised tree's last, when no
# build runs beside its timings (the kernel sets' speeds, ThreadSanitizer).
order=()
for preset in native win32 win64-check fuzz native-release "${flavours[@]}"; do
    [[ " ${flavours[*]} " == *" $preset "* && " ${order[*]} " != *" $preset "* ]] && order+=("$preset")
done

[ -n "$install" ] && install_dependencies

# The format before anything else: the run stops at a breach.
tools/ci/format_check.sh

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

# cpu_now: processor seconds (user + system) of every program this shell has
# waited for so far, so that a flavour's cost shows apart from whatever else
# runs on the machine. ("times" reports this shell's children only when the
# shell itself runs it, never in a pipe or a command substitution.)
children_cpu() {
    mkdir -p "$repo/build"
    local record="$repo/build/.times.$BASHPID"
    times >"$record"
    cpu_now="$(awk 'END { split($1, u, "m"); split($2, s, "m")
                          printf "%d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$record")"
    rm -f "$record"
}

# Each step of a flavour leaves its results in the tree, for the summary:
# ci-build (status, seconds, processor seconds) and ci-results (passed,
# failed, skipped, seconds, processor seconds, then the failed tests' names).
ci_file() { echo "$repo/build/$1/ci-$2"; }

# run_tests PRESET [CTEST ARGS...]: the tree's tests (or those the arguments
# select), results in build/PRESET/test-results.xml and ci-results.
run_tests() {
    local preset="$1" tree="$repo/build/$1"
    shift
    local total
    total="$(ctest --preset "$preset" -N "$@" 2>/dev/null | sed -n 's/^Total Tests: //p')"
    echo "=== $preset: testing (${total:-?} tests${netns:+, in a network namespace of their own})"
    rm -rf "$tree/tmp" "$tree/test-results.xml"
    mkdir -p "$tree/tmp"
    local status=0
    (
        export TMPDIR="$tree/tmp"
        run_logged "$preset: testing" "$tree/ctest.log" ctest_progress \
            in_own_network ctest --preset "$preset" -j "$jobs" "$@" \
            --output-junit "$tree/test-results.xml"
    ) || status=$?
    # The passing tests are in the log; failures and skips are shown here, in
    # one piece, so that another lane's lines never fall in between.
    grep -v -E '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$tree/ctest.log" |
        grep -v '^ *$' | tail -n 400 >"$tree/ctest-shown.log" || true
    cat "$tree/ctest-shown.log"
    local counts="" p=0 f=1 k=0 names
    if [ -f "$tree/test-results.xml" ] &&
        counts="$(python3 tools/ci/ctest_results.py "$tree/test-results.xml")"; then
        read -r p f k <<<"$(head -n 1 <<<"$counts")"
        names="$(tail -n +2 <<<"$counts")"
        # ctest failing with no failed test (no tests, a bad preset) still fails.
        if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then
            f=1 names="ctest ended with status $status"
        fi
    else
        names="ctest wrote no readable results (status $status)"
    fi
    printf '%s %s %s\n%s\n' "$p" "$f" "$k" "$names" >"$(ci_file "$preset" results)"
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

# Every tree of the run is locked on a descriptor of this shell; the lanes
# close theirs, so that no program they leave behind (a Wine server, an
# Xvfb) keeps a tree locked after the run.
lock_fds=()
for preset in "${order[@]}"; do
    mkdir -p "build/$preset"
    exec {fd}>"build/$preset/.test-run.lock"
    if ! flock -n "$fd"; then
        echo "=== $preset: waiting for another run of this tree to finish"
        flock "$fd"
    fi
    lock_fds+=("$fd")
    rm -f "$(ci_file "$preset" build)" "$(ci_file "$preset" results)"
done
close_locks() {
    local fd
    for fd in "${lock_fds[@]}"; do eval "exec $fd>&-"; done
}

# Every tree is configured before the lanes start (seconds each), so that
# the tidy check reads complete compile databases and no two steps ever
# write one tree's build files at once.
configured=()
for preset in "${order[@]}"; do
    if configure_preset "$preset"; then configured+=("$preset"); fi
done
is_configured() { [[ " ${configured[*]} " == *" $1 "* ]]; }

# The tidy check over the code the chosen flavours compile: the native
# tree's sources with the native flavour, the Windows-only ones with a
# Windows flavour (from the win32 tree's compile database, else
# win64-check's). The Windows tree's generated header is made here.
tidy_parts=()
tidy_status=0
[[ " ${order[*]} " == *" native "* ]] && tidy_parts+=(native)
for preset in win32 win64-check; do
    [[ " ${order[*]} " == *" $preset "* ]] || continue
    tidy_parts+=("$preset")
    if ! is_configured "$preset" ||
        ! cmake --build "build/$preset" --target panoctl_typelib >"build/$preset/tidy-build.log" 2>&1; then
        cat "build/$preset/tidy-build.log" 2>/dev/null || true
        echo "tidy check: the $preset tree's generated header could not be made"
        tidy_status=1
    fi
    break
done
tidy_lane() {
    close_locks
    renice -n 15 -p "$BASHPID" >/dev/null
    echo "=== tidy check: ${tidy_parts[*]} (beside the builds)"
    local status=0
    tools/ci/tidy_check.sh --configured "${tidy_parts[@]}" >build/tidy-check.log 2>&1 || status=$?
    # Its findings in one piece, so that another lane's lines never fall in
    # between.
    grep -v '^===' build/tidy-check.log || true
    return $status
}

build_lane() {
    close_locks
    renice -n 10 -p "$BASHPID" >/dev/null
    local preset start status
    for preset in "${order[@]}"; do
        start=$SECONDS
        children_cpu
        local cpu_start=$cpu_now status=1
        if is_configured "$preset"; then
            scope_of "$preset"
            status=0
            build_configured "$preset" "${targets[@]}" || status=$?
        fi
        children_cpu
        echo "$status $((SECONDS - start)) $((cpu_now - cpu_start))" >"$(ci_file "$preset" build)"
    done
}

test_lane() {
    close_locks
    local preset start build_status rest
    for preset in "${order[@]}"; do
        # The build lane says when a tree is done; a script's own wait, not
        # a test's, so a plain poll, which ends too if that lane has.
        while [ ! -s "$(ci_file "$preset" build)" ] && kill -0 "$build_pid" 2>/dev/null; do
            sleep 1
        done
        build_status=1
        [ -s "$(ci_file "$preset" build)" ] && read -r build_status rest <"$(ci_file "$preset" build)"
        if [ "$build_status" -ne 0 ]; then
            printf '0 1 0 0 0\nthe build\n' >"$(ci_file "$preset" results)"
            continue
        fi
        start=$SECONDS
        children_cpu
        local cpu_start=$cpu_now
        scope_of "$preset" >/dev/null
        run_tests "$preset" "${selection[@]}"
        children_cpu
        sed -i "1s/\$/ $((SECONDS - start)) $((cpu_now - cpu_start))/" "$(ci_file "$preset" results)"
    done
}

tidy_pid=""
if [ "$tidy_status" -eq 0 ] && [ ${#tidy_parts[@]} -gt 0 ]; then
    tidy_lane &
    tidy_pid=$!
fi
build_lane &
build_pid=$!
test_lane &
test_pid=$!
wait "$build_pid" || true
wait "$test_pid" || true
[ -z "$tidy_pid" ] || wait "$tidy_pid" || tidy_status=$?
close_locks

# The summary: one row per flavour (its build and its tests), then the tidy
# check, the failed tests, those with a run that did not start and those
# that passed only on a second run, then the totals.
sum_passed=0 sum_failed=0 sum_skipped=0
echo
echo "=== summary"
printf '%-14s %8s %8s %8s %9s %9s %9s %9s\n' flavour passed failed skipped no-start 2nd-run time \
    processor
declare -A failed_names second_names no_start_names
for preset in "${flavours[@]}"; do
    p=0 f=1 k=0 test_seconds=0 test_cpu=0 build_seconds=0 build_cpu=0
    failed_names[$preset]="no results"
    results="$(ci_file "$preset" results)"
    if [ -s "$results" ]; then
        read -r p f k test_seconds test_cpu <"$results"
        failed_names[$preset]="$(tail -n +2 "$results")"
    fi
    [ -s "$(ci_file "$preset" build)" ] && read -r _ build_seconds build_cpu <"$(ci_file "$preset" build)"
    seconds=$((build_seconds + ${test_seconds:-0})) cpu=$((build_cpu + ${test_cpu:-0}))
    # Tests that passed only on another run (the Windows trees give a failed
    # program a second one): ctest's log keeps every run, its JUnit file only
    # the last. Runs whose program never started (the Wine runner says so):
    # a fault of the runner or the machine, not of the test, never a silent
    # pass.
    second_names[$preset]="$(python3 tools/ci/second_runs.py "build/$preset/ctest.log" 2>/dev/null || true)"
    no_start_names[$preset]="$(python3 tools/ci/second_runs.py --no-start "build/$preset/ctest.log" \
        2>/dev/null || true)"
    printf '%-14s %8d %8d %8d %9d %9d %6dm%02ds %6dm%02ds\n' "$preset" "$p" "$f" "$k" \
        "$(grep -c . <<<"${no_start_names[$preset]}" || true)" \
        "$(grep -c . <<<"${second_names[$preset]}" || true)" \
        $((seconds / 60)) $((seconds % 60)) $((cpu / 60)) $((cpu % 60))
    sum_passed=$((sum_passed + p))
    sum_failed=$((sum_failed + f))
    sum_skipped=$((sum_skipped + k))
    [ "$f" -gt 0 ] || failed_names[$preset]=""
done
if [ ${#tidy_parts[@]} -eq 0 ]; then
    :
elif [ "$tidy_status" -eq 0 ]; then
    echo "tidy check: no findings"
else
    echo "tidy check FAILED (whole output: build/tidy-check.log)"
    sum_failed=$((sum_failed + 1))
fi
for preset in "${flavours[@]}"; do
    [ -n "${failed_names[$preset]}" ] || continue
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
