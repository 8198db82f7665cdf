# Shared by the README's commands: install what is missing, then configure and
# build a preset's tree. Sourced, not run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$repo"
# Parallel jobs for builds and tests: QX_JOBS, else one per processor.
jobs="${QX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# The compiler cache keys on paths relative to the checkout, so that CI's
# clean clones, wherever they lie, share one cache.
export CCACHE_BASEDIR="$repo" CCACHE_NOHASHDIR=1
# Seconds between the progress lines of a long step.
heartbeat=30

install_dependencies() {
    if [ "$(id -u)" -eq 0 ]; then
        tools/setup/install-deps.sh
    elif command -v sudo >/dev/null 2>&1; then
        sudo tools/setup/install-deps.sh
    else
        echo "run as root (or with sudo) so that the packages can be installed" >&2
        exit 1
    fi
}

# run_logged LABEL LOG PROGRESS CMD...: runs CMD with its output in LOG and,
# while it runs, prints "LABEL: <what PROGRESS LOG says>" every $heartbeat
# seconds, so that no long step is silent. Returns CMD's status.
run_logged() {
    local label="$1" log="$2" progress="$3"; shift 3
    "$@" >"$log" 2>&1 &
    local pid=$! waited=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        waited=$((waited + 1))
        if [ $((waited % heartbeat)) -eq 0 ]; then
            echo "    $label: $("$progress" "$log"), ${waited}s"
        fi
    done
    wait "$pid"
}

# The last "[done/total]" step line of a ninja log.
ninja_progress() {
    local step
    step="$(grep -o '^\[[0-9]*/[0-9]*\]' "$1" | tail -n 1 | tr -d '[]')"
    echo "${step:-0/?} steps"
}

# build_preset PRESET [TARGET...]: configures quietly (the output goes to
# build/PRESET/configure.log and is shown when configuration fails), then
# builds the preset's targets, or only TARGETs, saying how many steps.
build_preset() {
    local preset="$1"; shift
    local tree="$repo/build/$preset"
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    mkdir -p "$tree"
    if ! cmake --preset "$preset" >"$tree/configure.log" 2>&1; then
        cat "$tree/configure.log"
        echo "=== $preset: configuration FAILED"
        return 1
    fi
    # A dry run counts the steps; one that fails (an unknown target) goes on
    # to the real build, which then says what is wrong.
    local steps dry
    if dry="$(cmake --build --preset "$preset" "${targets[@]}" -- -n 2>&1)"; then
        steps="$(grep -c '^\[' <<<"$dry" || true)"
    else
        steps="?"
    fi
    if [ "$steps" = 0 ]; then
        echo "=== $preset: ${*:-all targets} up to date"
        return 0
    fi
    echo "=== $preset: building ${*:-all targets} ($steps steps)"
    if ! run_logged "$preset: building" "$tree/build.log" ninja_progress \
        cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"; then
        grep -A 30 '^FAILED' "$tree/build.log" | head -n 120 || tail -n 60 "$tree/build.log"
        echo "=== $preset: build FAILED (whole log: $tree/build.log)"
        return 1
    fi
}
