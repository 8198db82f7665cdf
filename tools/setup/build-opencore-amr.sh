#!/bin/sh
# Cross-builds the AMR-NB codec (opencore-amr, from Debian's source package)
# as static libraries for the two MinGW flavours, once per machine, into the
# cache folder that CMake looks in (cmake/QxOpencoreAmr.cmake):
#   $QX_DEPS_DIR (default /var/cache/qx, or ~/.cache/qx when that is not
#   writable)/opencore-amr/<host triplet>/{include,lib}
# Needs deb-src entries for apt-get source; adds them when missing (as root).
set -eu

deps_dir=${QX_DEPS_DIR:-/var/cache/qx}
if ! mkdir -p "$deps_dir" 2>/dev/null || [ ! -w "$deps_dir" ]; then
    deps_dir=$HOME/.cache/qx
    mkdir -p "$deps_dir"
fi
prefix_root=$deps_dir/opencore-amr
hosts="i686-w64-mingw32 x86_64-w64-mingw32"

missing=""
for host in $hosts; do
    [ -f "$prefix_root/$host/lib/libopencore-amrnb.a" ] || missing="$missing $host"
done
if [ -z "$missing" ]; then
    echo "opencore-amr: cached in $prefix_root"
    exit 0
fi

# apt-get source reads the deb-src lines; Debian 12 ships deb822 sources.
if ! apt-get source --print-uris opencore-amr >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "build-opencore-amr.sh: deb-src entries missing; run once as root" >&2
        exit 1
    fi
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        >/etc/apt/sources.list.d/qx-deb-src.sources
    apt-get update
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only opencore-amr >/dev/null &&
    dpkg-source --no-check -x ./*.dsc src >/dev/null)

for host in $missing; do
    build=$work/build-$host
    mkdir -p "$build"
    (cd "$build" &&
        "$work/src/configure" --host="$host" --prefix="$prefix_root/$host" \
            --disable-shared --enable-static --disable-examples \
            CC="$host-gcc-posix" CXX="$host-g++-posix" CFLAGS=-O2 CXXFLAGS=-O2 >/dev/null &&
        make -j"${QX_SETUP_JOBS:-4}" >/dev/null && make install >/dev/null)
    echo "opencore-amr: built for $host into $prefix_root/$host"
done
