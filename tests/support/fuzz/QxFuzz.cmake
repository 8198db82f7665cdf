# libFuzzer targets of the fuzz tree (QX_FUZZ ON, clang). Each target's
# libraries are compiled once more with coverage and the sanitizers; ctest
# runs every target for a bounded time (label fuzz) on a fresh corpus, and
# fuzz_targets builds them all. Included by every folder with fuzz targets
# (its settings are variables of the including folder).

set(QX_FUZZ_ENABLED OFF)
if(QX_FUZZ AND NOT QX_WIN32)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(QX_FUZZ_ENABLED ON)
  else()
    message(STATUS "QX_FUZZ needs clang as the compiler; no fuzz targets")
  endif()
endif()
if(NOT QX_FUZZ_ENABLED)
  return()
endif()

set(QX_FUZZ_SECONDS 30 CACHE STRING "Seconds a fuzz target runs under ctest at most")
set(QX_FUZZ_TOTAL_SECONDS 0 CACHE STRING
    "Processor seconds all fuzz targets share under ctest (0: each its own SECONDS)")
# One input that runs this long is a finding (a file that stalls its reader
# is one), written beside the crashes; one that runs the time-out is killed
# and fails the run. Either way a fuzz run with such an input fails.
set(QX_FUZZ_SLOW_SECONDS 2 CACHE STRING "Seconds one fuzz input may run before it is a finding")
set(QX_FUZZ_UNIT_TIMEOUT 10 CACHE STRING "Seconds one fuzz input may run before it is killed")
set(QX_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -g)
set(QX_FUZZ_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run_fuzzer.py)
set(QX_FUZZ_RATES ${CMAKE_BINARY_DIR}/fuzz-rates)
set(QX_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
if(NOT TARGET fuzz_targets)
  add_custom_target(fuzz_targets)
  # Once every folder has added its targets: the list of them, for the
  # shared budget of the ctest runs and for tools/fuzz/fuzz_budget.py.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qx_write_fuzz_list)
endif()

# One line per target: name, program, max_len, seed folders ("," apart), the
# seconds of a slow input and of a time-out.
function(qx_write_fuzz_list)
  get_property(lines GLOBAL PROPERTY QX_FUZZ_LINES)
  list(JOIN lines "\n" content)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${content}\n")
endfunction()

# qx_fuzz_library(<library> [NO_CMP_TRACING <source>...])
# <library>_fuzz: the library's sources (or those of the object library it is
# made of) with its include paths, definitions and links, instrumented; an
# object library among other sources comes as its own <object library>_fuzz,
# made before and linked in. The
# sources named NO_CMP_TRACING keep edge coverage but no comparison tracing
# (pixel kernels: their comparisons steer nothing and cost most of the time).
function(qx_fuzz_library library)
  cmake_parse_arguments(ARG "" "" "NO_CMP_TRACING" ${ARGN})
  set(origin ${library})
  get_target_property(sources ${library} SOURCES)
  if(sources MATCHES "^\\$<TARGET_OBJECTS:([A-Za-z0-9_]+)>$")
    set(origin ${CMAKE_MATCH_1})
    get_target_property(sources ${origin} SOURCES)
  endif()
  get_target_property(dir ${origin} SOURCE_DIR)
  set(absolute)
  set(parts)
  foreach(source ${sources})
    if(source MATCHES "^\\$<TARGET_OBJECTS:([A-Za-z0-9_]+)>$")
      list(APPEND parts ${CMAKE_MATCH_1}_fuzz)
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    list(APPEND absolute ${source})
  endforeach()
  add_library(${library}_fuzz STATIC ${absolute})
  qx_target_defaults(${library}_fuzz)
  foreach(part ${parts})
    if(NOT TARGET ${part})
      message(FATAL_ERROR "${library}: make ${part} before")
    endif()
    target_link_libraries(${library}_fuzz PUBLIC ${part})
  endforeach()
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(value ${origin} ${property})
    if(value)
      set_property(TARGET ${library}_fuzz APPEND PROPERTY ${property} ${value})
    endif()
  endforeach()
  foreach(target ${origin} ${library})
    get_target_property(value ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(value)
      target_include_directories(${library}_fuzz PUBLIC ${value})
    endif()
    get_target_property(value ${target} LINK_LIBRARIES)
    if(value)
      target_link_libraries(${library}_fuzz PUBLIC ${value})
    endif()
  endforeach()
  target_compile_options(${library}_fuzz PRIVATE -fsanitize=fuzzer-no-link ${QX_FUZZ_FLAGS})
  if(ARG_NO_CMP_TRACING)
    list(TRANSFORM ARG_NO_CMP_TRACING PREPEND ${dir}/)
    set_source_files_properties(${ARG_NO_CMP_TRACING} PROPERTIES COMPILE_OPTIONS
                                -fno-sanitize-coverage=trace-cmp)
  endif()
endfunction()

# qx_add_fuzzer(<target> TEST <name> SOURCES ... [LIBS ...] [SEEDS <dir>...]
#               [DEPENDS <target>...] [MAX_LEN <bytes>] [SECONDS <s>])
# A libFuzzer program and its bounded ctest run: a fresh corpus in the build
# tree, seeded from the SEEDS folders (missing ones are skipped), crash
# inputs and the log beside it, and its executions per second in
# fuzz-rates/<target>.rate. With QX_FUZZ_TOTAL_SECONDS set, each run takes
# its share of that total (at least 5 s, at most its SECONDS).
function(qx_add_fuzzer target)
  cmake_parse_arguments(ARG "" "TEST;MAX_LEN;SECONDS" "SOURCES;LIBS;SEEDS;DEPENDS" ${ARGN})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  if(NOT ARG_SECONDS OR ARG_SECONDS GREATER QX_FUZZ_SECONDS)
    set(ARG_SECONDS ${QX_FUZZ_SECONDS})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  qx_target_defaults(${target})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${QX_FUZZ_FLAGS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  add_dependencies(fuzz_targets ${target})
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
  string(REPLACE ";" "," seed_text "${ARG_SEEDS}")
  set_property(GLOBAL APPEND PROPERTY QX_FUZZ_LINES
               "${target}\t$<TARGET_FILE:${target}>\t${ARG_MAX_LEN}\t${seed_text}\t\
${QX_FUZZ_SLOW_SECONDS}\t${QX_FUZZ_UNIT_TIMEOUT}")
  add_test(NAME ${ARG_TEST}
           COMMAND ${Python3_EXECUTABLE} ${QX_FUZZ_RUNNER} --name ${target}
                   --work ${CMAKE_CURRENT_BINARY_DIR}/${target} --rates ${QX_FUZZ_RATES}
                   --total ${QX_FUZZ_TOTAL_SECONDS} --list ${QX_FUZZ_LIST}
                   -- $<TARGET_FILE:${target}> -max_total_time=${ARG_SECONDS}
                   -max_len=${ARG_MAX_LEN} -rss_limit_mb=2048 -timeout=${QX_FUZZ_UNIT_TIMEOUT}
                   -report_slow_units=${QX_FUZZ_SLOW_SECONDS} --seeds ${ARG_SEEDS})
  math(EXPR limit "${ARG_SECONDS} * 4 + 60")
  set_tests_properties(${ARG_TEST} PROPERTIES LABELS fuzz TIMEOUT ${limit})
endfunction()
