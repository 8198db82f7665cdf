#!/bin/bash
# Runs clang-tidy (the checks .clang-tidy names) over the product code and
# our headers it includes. Tests, tools, build trees and the system's
# GoogleTest stay out. Any finding fails the run.
#
#   tools/ci/tidy_check.sh [native] [win32 | win64-check]   (default: native win32)
#
# native       every source a product room compiles natively, from the native
#              tree's compile database
# win32        the sources only the Windows trees compile (the GUIs, the Win32
#              backends), from the win32 tree's database, read by clang as the
#              MinGW-w64 cross compiler reads them; where the win32 tree cannot
#              be configured, from the win64-check tree's
# win64-check  the same, from the win64-check tree's database
#
# QX_JOBS processes at a time. The native part costs about six processor
# minutes (three on two cores), the Windows part about four (three on two
# cores). The trees are configured here (seconds), not built: only the
# Windows tree's generated header is made.
source "$(dirname "$0")/common.sh"

tidy="$(command -v clang-tidy-14 || command -v clang-tidy || true)"
if [ -z "$tidy" ]; then
    echo "tidy check: clang-tidy not installed (tools/setup/install-deps.sh)" >&2
    exit 1
fi

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(native win32)

configure() {  # PRESET: configured every time, so that its database lists every source
    local tree="$repo/build/$1"
    mkdir -p "$tree"
    cmake --preset "$1" >"$tree/configure.log" 2>&1
}

# check LABEL DATABASE_DIR LOG SOURCE...: clang-tidy (with tidy_args) over
# the sources; prints the findings and fails on any.
tidy_args=()
check() {
    local label="$1" db="$2" log="$3"
    shift 3
    # No source to check is a broken database (or listing), never a pass.
    if [ $# -eq 0 ]; then
        echo "tidy check: no $label source found to check"
        return 1
    fi
    echo "=== tidy check: $# $label sources, $jobs at a time"
    local status=0
    printf '%s\n' "$@" | xargs -P "$jobs" -n 4 "$tidy" -p "$db" --quiet "${tidy_args[@]}" >"$log" 2>&1 || status=$?
    # A header's finding shows once for every source that includes it.
    local findings
    findings="$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' "$log" | sed "s#^$repo/##" | sort -u || true)"
    if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
        if [ -n "$findings" ]; then
            echo "$findings"
            echo "tidy check: $(wc -l <<<"$findings") findings in the $label sources (whole log: $log)"
        else
            tail -n 40 "$log"
            echo "tidy check: clang-tidy FAILED on the $label sources (status $status; whole log: $log)"
        fi
        return 1
    fi
}

# The native database is read in every case: the Windows part checks only
# what the native part has not.
if ! configure native; then
    cat "$repo/build/native/configure.log"
    echo "tidy check: configuring the native tree FAILED"
    exit 1
fi
native_db="$repo/build/native/compile_commands.json"

failed=0
for part in "${parts[@]}"; do
    case "$part" in
        native)
            tidy_args=()
            mapfile -t sources < <(tools/ci/tidy_sources.py "$repo" "$native_db")
            check native "$repo/build/native" "$repo/build/native/tidy.log" ${sources[@]+"${sources[@]}"} ||
                failed=1
            ;;
        win32 | win64-check)
            preset="$part"
            if ! configure "$preset"; then
                [ "$preset" = win32 ] || { cat "$repo/build/$preset/configure.log"; exit 1; }
                echo "tidy check: the win32 tree cannot be configured here; the win64-check tree's database instead"
                preset=win64-check
                if ! configure "$preset"; then
                    cat "$repo/build/$preset/configure.log"
                    echo "tidy check: configuring the $preset tree FAILED"
                    exit 1
                fi
            fi
            tree="$repo/build/$preset"
            # The control's sources include the header widl makes of its
            # type library (seconds).
            if ! cmake --build "$tree" --target panoctl_typelib >"$tree/tidy-build.log" 2>&1; then
                cat "$tree/tidy-build.log"
                echo "tidy check: generating the $preset tree's headers FAILED"
                exit 1
            fi
            # clang's own built-in headers, of the version clang-tidy is.
            clang="$(command -v clang-14 || command -v clang || true)"
            if [ -z "$clang" ]; then
                echo "tidy check: clang not installed (tools/setup/install-deps.sh)" >&2
                exit 1
            fi
            mapfile -t sources < <(tools/ci/tidy_sources.py "$repo" "$native_db" \
                "$tree/compile_commands.json" "$tree/tidy" "$("$clang" -print-resource-dir)")
            # Win32's integer message parameters carry handles and pointers
            # (.clang-tidy says why the check is off here).
            tidy_args=(--checks=-performance-no-int-to-ptr)
            check "Windows-only ($preset)" "$tree/tidy" "$tree/tidy.log" ${sources[@]+"${sources[@]}"} ||
                failed=1
            ;;
        *)
            echo "tidy check: unknown part '$part' (native, win32, win64-check)" >&2
            exit 2
            ;;
    esac
done
[ "$failed" -eq 0 ] || exit 1
echo "tidy check: no findings"
