# Cross build of the 32-bit Windows deliverables with MinGW-w64.
set(QX_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QX_WINE_ARCH 32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)

# 32-bit Windows guarantees only 4-byte stack alignment (thread starts,
# callers built by other compilers), while GCC assumes 16 and spills SSE
# registers with aligned moves: every function is compiled to assume 4 and
# to realign its frame where it keeps 16-byte data on the stack.
set(CMAKE_C_FLAGS_INIT "-mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-mincoming-stack-boundary=2")
