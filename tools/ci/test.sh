#!/bin/bash
# Installs everything, builds every flavour and runs every test:
#   native          Linux, AddressSanitizer + UBSan: the portable code's tests
#   native-release  optimised: tools, benchmarks, the ThreadSanitizer run
#   fuzz            clang + libFuzzer: the H.264 and MJPEG decoders' fuzz targets, time-bounded
#   win32           the Windows deliverables; their tests run under Wine
#   win64-check     the same Windows code for x86-64, its tests under 64-bit
#                   Wine: it runs where the kernel cannot execute 32-bit programs
source "$(dirname "$0")/common.sh"

install_dependencies

status=0
for preset in native native-release fuzz win32 win64-check; do
    echo "=== $preset: build"
    build_preset "$preset"
    echo "=== $preset: test"
    ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
