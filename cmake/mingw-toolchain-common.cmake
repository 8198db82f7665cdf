# The part of the MinGW-w64 toolchain files that both targets share. The
# including file sets QX_MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR and QX_WINE_ARCH.
# The posix threading model gives std::thread and std::mutex; everything is
# linked statically so that no MinGW runtime DLL is needed at run time.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QX_MINGW_TRIPLE}-windres)
set(QX_DLLTOOL ${QX_MINGW_TRIPLE}-dlltool)
set(QX_WIDL ${QX_MINGW_TRIPLE}-widl)

set(CMAKE_FIND_ROOT_PATH /usr/${QX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Every program of the tree runs under Wine through our runner (tests, tools);
# the runner keeps one prefix per build tree.
get_filename_component(_qx_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${_qx_source_dir}/tools/wine/qxwine;--arch;${QX_WINE_ARCH};--tree;${CMAKE_BINARY_DIR}")
