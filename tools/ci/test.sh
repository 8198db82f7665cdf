#!/bin/bash
# Installs everything, builds every flavour and runs every test:
#   native          Linux, AddressSanitizer + UBSan: the portable code's tests
#   native-release  optimised: tools, benchmarks, ThreadSanitizer and fuzz runs
#   win32           the Windows deliverables; their tests run under Wine
source "$(dirname "$0")/common.sh"

install_dependencies

status=0
for preset in native native-release win32; do
    echo "=== $preset: build"
    build_preset "$preset"
    echo "=== $preset: test"
    ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
