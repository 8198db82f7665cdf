# The AMR-NB codec (opencore-amr) as the target qx_opencore_amrnb: Debian's
# library natively; for the Windows builds the static library that
# tools/setup/build-opencore-amr.sh cross-builds from Debian's source package
# into $QX_DEPS_DIR (default /var/cache/qx, else ~/.cache/qx).
if(TARGET qx_opencore_amrnb)
  return()
endif()
add_library(qx_opencore_amrnb INTERFACE)

if(QX_WIN32)
  set(_qx_deps_dirs $ENV{QX_DEPS_DIR} /var/cache/qx $ENV{HOME}/.cache/qx)
  set(QX_OPENCORE_AMR_DIR "" CACHE PATH "opencore-amr built for this MinGW target")
  if(NOT QX_OPENCORE_AMR_DIR)
    foreach(dir ${_qx_deps_dirs})
      if(dir AND EXISTS ${dir}/opencore-amr/${QX_MINGW_TRIPLE}/lib/libopencore-amrnb.a)
        set(QX_OPENCORE_AMR_DIR ${dir}/opencore-amr/${QX_MINGW_TRIPLE} CACHE PATH "" FORCE)
        break()
      endif()
    endforeach()
  endif()
  if(NOT QX_OPENCORE_AMR_DIR)
    message(FATAL_ERROR "opencore-amr for ${QX_MINGW_TRIPLE} not found: run "
                        "tools/setup/build-opencore-amr.sh (once per machine)")
  endif()
  target_include_directories(qx_opencore_amrnb SYSTEM INTERFACE ${QX_OPENCORE_AMR_DIR}/include)
  target_link_libraries(qx_opencore_amrnb INTERFACE ${QX_OPENCORE_AMR_DIR}/lib/libopencore-amrnb.a)
else()
  find_path(QX_OPENCORE_AMR_INCLUDE opencore-amrnb/interf_dec.h)
  find_library(QX_OPENCORE_AMR_LIBRARY opencore-amrnb)
  if(NOT QX_OPENCORE_AMR_INCLUDE OR NOT QX_OPENCORE_AMR_LIBRARY)
    message(FATAL_ERROR "opencore-amr not found: install libopencore-amrnb-dev "
                        "(tools/setup/install-deps.sh)")
  endif()
  target_include_directories(qx_opencore_amrnb SYSTEM INTERFACE ${QX_OPENCORE_AMR_INCLUDE})
  target_link_libraries(qx_opencore_amrnb INTERFACE ${QX_OPENCORE_AMR_LIBRARY})
endif()
