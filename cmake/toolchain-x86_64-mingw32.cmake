# A check flavour, not a deliverable: the same Windows code built for x86-64
# so that its tests run under 64-bit Wine on hosts whose kernel cannot execute
# 32-bit programs. The deliverables are the 32-bit build (win32 preset).
set(QX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QX_WINE_ARCH 64)
set(QX_WIN64_CHECK ON)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
