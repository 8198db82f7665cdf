# Cross build of the 32-bit Windows deliverables with MinGW-w64.
set(QX_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QX_WINE_ARCH 32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
