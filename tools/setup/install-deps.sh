#!/bin/sh
# Installs everything the build, the tests and the test oracles need on a
# Debian 12 machine. Run as root; safe to run again (apt skips what is there).
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps.sh: run as root" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# 32-bit Wine runs the Windows deliverables and their tests.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt-get update
fi

stamp=/var/lib/apt/periodic/.qx-setup-updated
if [ ! -e "$stamp" ] || [ -n "$(find "$stamp" -mmin +720 2>/dev/null)" ]; then
    apt-get update
    mkdir -p "$(dirname "$stamp")" && touch "$stamp"
fi

packages="
    cmake ninja-build g++ pkg-config ccache
    googletest
    g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    wine wine32:i386 wine64 libwine-dev
    xvfb imagemagick
    libasound2:i386 libasound2-plugins:i386
    clang libclang-rt-14-dev
    clang-format clang-tidy
    libopencore-amrnb-dev make dpkg-dev
    ffmpeg x264 libjpeg-turbo-progs sox
    libavcodec-dev
    python3 procps iproute2 file xxd git
"
# cmake, ninja-build, g++, pkg-config ...... native build of the portable code and tests
# ccache ................................... compiler cache: a second build on this machine takes minutes
# googletest ............................... test framework, built from /usr/src/googletest in both flavours
# g++-mingw-w64-i686, binutils-mingw-w64 ... cross compiler (-posix variants), dlltool, windres, objdump
# mingw-w64-tools .......................... widl for the ActiveX type library
# g++-mingw-w64-x86-64 ..................... the win64-check flavour: the same Windows code for x86-64
# wine, wine32:i386 ........................ runs the 32-bit Windows deliverables and tests
# wine64 ................................... runs the win64-check tests where 32-bit programs cannot run
# libwine-dev .............................. IDL files (oaidl.idl, ocidl.idl) that MinGW lacks
# xvfb, imagemagick ........................ a display for windowed tests, screenshots
# libasound2(-plugins):i386 ................ file-backed ALSA devices so Wine has wave-in/out devices
# clang, libclang-rt-14-dev ................ libFuzzer targets and ThreadSanitizer runs
# clang-format, clang-tidy ................. the CI's format and static checks (version 14 on Debian 12)
# libopencore-amrnb-dev .................... AMR-NB codec for the native build
# make, dpkg-dev ........................... cross-building opencore-amr from its source package
# ffmpeg, x264, libjpeg-turbo-progs, sox ... test oracles and fixture makers (never linked)
# libavcodec-dev ........................... the decode benchmark's libavcodec peer (never linked in a deliverable)
# python3, procps, iproute2, file, xxd ..... test helpers, the Wine runner's process control,
#                                            the tests' own network namespace (ip)
# git ...................................... the format check lists the tracked sources

# shellcheck disable=SC2086
apt-get install -y --no-install-recommends $packages

# The Windows builds link opencore-amr cross-built from Debian's source
# package, once per machine, into the cache folder CMake looks in.
"$(dirname "$0")/build-opencore-amr.sh"
