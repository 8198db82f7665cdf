# Build helpers shared by every room of the tree.

# Test data that is not ours to commit lives beside the checkout; a clone made
# elsewhere finds it through QX_TESTDATA_DIR or the workplace's shared folder.
if(DEFINED ENV{QX_TESTDATA_DIR})
  set(_qx_testdata "$ENV{QX_TESTDATA_DIR}")
elseif(EXISTS "${CMAKE_SOURCE_DIR}/../shared/testdata")
  get_filename_component(_qx_testdata "${CMAKE_SOURCE_DIR}/../shared/testdata" ABSOLUTE)
else()
  set(_qx_testdata "/work/shared/testdata")
endif()
set(QX_TESTDATA_DIR "${_qx_testdata}" CACHE PATH "Shared test data, read in place")
if(NOT EXISTS "${QX_TESTDATA_DIR}")
  message(WARNING "Shared test data not found at ${QX_TESTDATA_DIR}")
endif()
find_package(Python3 COMPONENTS Interpreter REQUIRED)

# Warnings and sanitizers for everything we compile ourselves. Every preset
# makes our warnings errors (QX_WERROR); third-party code (GoogleTest) keeps
# its own flags.
option(QX_WERROR "Treat warnings in our own code as errors" OFF)
function(qx_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                                           $<$<BOOL:${QX_WERROR}>:-Werror>)
  if(QX_WIN32)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX
                                                 _WIN32_WINNT=0x0601)
  endif()
endfunction()

if(QX_SANITIZE AND NOT QX_WIN32)
  # Line tables (-g1) are all the sanitizers' reports need; full debugging
  # information costs a sixth of this tree's build.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Test code is compiled for a quick build, not for speed: in the optimised
# trees the test programs, their shared helpers and GoogleTest take -O1
# (about 40% less compile time than -O3 with GCC 12), while the product code
# they link keeps the tree's level.
set(QX_TEST_CODE_OPTIONS)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT QX_FUZZ)
  set(QX_TEST_CODE_OPTIONS -O1)
endif()

# qx_test_code(<target>...): targets made of test code only.
function(qx_test_code)
  if(QX_TEST_CODE_OPTIONS)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE ${QX_TEST_CODE_OPTIONS})
    endforeach()
  endif()
endfunction()

# GoogleTest from the distribution's sources, built in both flavours.
# Tests write only into the tree: the test presets point TMPDIR at its tmp
# folder, and natively the drives a test reaches are scratch folders.
macro(qx_setup_tests)
  enable_testing()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tmp)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  if(QX_WIN32)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  qx_test_code(gtest gtest_main)
  if(QX_TEST_PCH)
    qx_add_test_headers()
  endif()
  if(QX_WIN32)
    # One Wine session (prefix, wine server, display) for a whole test run.
    set(_qxwine ${CMAKE_CROSSCOMPILING_EMULATOR})
    add_test(NAME wine.session.start COMMAND ${_qxwine} --session-start)
    add_test(NAME wine.session.stop COMMAND ${_qxwine} --session-stop)
    set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine SKIP_RETURN_CODE 77)
    set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine SKIP_RETURN_CODE 77)
  endif()
endmacro()

# Test files cost most in the GoogleTest headers (natively, under the
# sanitizers, a file takes about ten processor seconds, half of them there;
# in the Windows trees <windows.h> adds its share): each test program
# compiles as a few unity sources.
option(QX_UNITY_TESTS "Compile each test program as a few unity sources" ON)
set(QX_UNITY_TESTS_BATCH 8 CACHE STRING "Test files per unity source")

# The headers nearly every test file starts with (GoogleTest, the standard
# library's containers and threads, and <windows.h> in the Windows trees) are
# most of what a unity source parses: with QX_TEST_PCH they compile once a
# tree, as the precompiled header of qx_test_headers, which every test
# program reuses. That target has no definitions of its own: GCC uses a
# precompiled header only where every macro it was made with is defined
# alike (-Winvalid-pch says so, an error under QX_WERROR). GoogleMock is
# left out: no test includes it.
option(QX_TEST_PCH "Test programs share one precompiled header a tree" ON)
set(QX_TEST_PCH_HEADERS
    <gtest/gtest.h> <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstring>
    <filesystem> <fstream> <functional> <memory> <mutex> <random> <string> <thread> <vector>)
if(QX_WIN32)
  list(PREPEND QX_TEST_PCH_HEADERS <windows.h>)
endif()

function(qx_add_test_headers)
  set(source ${CMAKE_BINARY_DIR}/qx_test_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The test programs' precompiled header.\n")
  add_library(qx_test_headers OBJECT EXCLUDE_FROM_ALL ${source})
  qx_target_defaults(qx_test_headers)
  target_link_libraries(qx_test_headers PRIVATE GTest::gtest)
  qx_test_code(qx_test_headers)
  target_precompile_headers(qx_test_headers PRIVATE ${QX_TEST_PCH_HEADERS})
endfunction()

# qx_unity_sources(<name> <out var> <source>...): the C++ files among the
# sources as unity sources of QX_UNITY_TESTS_BATCH files each, written
# beside the program's build files (<name>_unity/unity_N.cpp), the rest as
# they are. A unity source names its files relative to itself, so that its
# text is the same in every checkout: the compiler cache keys on it (with
# CMake's own unity sources, which name them by absolute path, a clone in
# another folder missed the cache for every one).
function(qx_unity_sources name out)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity)
  set(result)
  set(batch)
  set(index 0)
  foreach(source ${ARGN} "")
    if(NOT source STREQUAL "")
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR NOT EXISTS ${path})
        list(APPEND result ${source})
        continue()
      endif()
      list(APPEND batch ${path})
      list(LENGTH batch count)
      if(count LESS QX_UNITY_TESTS_BATCH)
        continue()
      endif()
    endif()
    list(LENGTH batch count)
    if(count EQUAL 1)
      list(APPEND result ${batch})
    elseif(count GREATER 1)
      set(text "// Generated by qx_add_gtest: ${count} test files as one.\n")
      foreach(file ${batch})
        file(RELATIVE_PATH relative ${dir} ${file})
        string(APPEND text "#include \"${relative}\"\n")
      endforeach()
      # Written only when the text changes, so that configuring again
      # rebuilds nothing.
      file(CONFIGURE OUTPUT ${dir}/unity_${index}.cpp CONTENT "${text}" @ONLY)
      list(APPEND result ${dir}/unity_${index}.cpp)
      math(EXPR index "${index} + 1")
    endif()
    set(batch)
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# qx_add_gtest(<name> SOURCES ... [LIBS ...] [PROPERTIES ...]
#              [SEPARATE <source>...] [OPTIMISED <gtest filter>] [SAMPLE <gtest filter>])
# A GoogleTest program, run whole as one ctest test (natively one for each
# filter below); under Wine in the Windows trees. Tests find fixtures
# through QX_TESTDATA_DIR and QX_SOURCE_DIR.
# Its files compile a few to a unity source, where the file-local names of
# one meet those of the others: a file whose names clash (a redefinition
# error in <name>_unity/unity_N.cpp) is listed under SEPARATE and compiles alone;
# so is one whose TEST_F stands outside the anonymous namespace of its fixture
# (GCC takes an included file for a header: -Wsubobject-linkage).
# OPTIMISED names cases (gtest filter patterns, ":" apart) that spend long
# in their own computation, such as whole streams decoded twice: natively
# they run in the optimised tree (label release), and under the sanitizers
# only those of them that SAMPLE names. Under Wine every case runs.
function(qx_add_gtest name)
  cmake_parse_arguments(ARG "" "OPTIMISED;SAMPLE" "SOURCES;LIBS;PROPERTIES;SEPARATE" ${ARGN})
  set(sources ${ARG_SOURCES})
  list(REMOVE_DUPLICATES sources)
  if(ARG_SEPARATE)
    list(REMOVE_ITEM sources ${ARG_SEPARATE})
  endif()
  # The GoogleTest headers are much of a test file's compile time: with
  # QX_UNITY_TESTS a program's test files compile as unity sources of a few
  # files each, which parse them once.
  if(QX_UNITY_TESTS)
    qx_unity_sources(${name} sources ${sources})
  endif()
  add_executable(${name} ${sources} ${ARG_SEPARATE})
  qx_target_defaults(${name})
  qx_test_code(${name})
  # GCC 12 at -O3 (the Windows trees, the native release tree) reports
  # bounds it cannot know on test code's std::string concatenations (a moved
  # temporary's memcpy out of bounds, sizes past 2 GiB, overlapping copies),
  # at another site each time unity sources regroup; the product code keeps
  # these warnings as errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND (QX_WIN32 OR CMAKE_BUILD_TYPE STREQUAL "Release"))
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                           -Wno-stringop-overread -Wno-restrict)
  endif()
  if(QX_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM qx_test_headers)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qx_test_support GTest::gtest_main)
  set(props LABELS unit ${ARG_PROPERTIES})
  if(QX_WIN32)
    # Under Wine every process start is expensive (seconds, and far more where
    # 32-bit code runs through an emulator), so a test program is one ctest
    # test there: no discovery at build time, one start per program. The
    # longest program takes about a minute and a half on two busy cores: ten
    # minutes end a hung one long before the run's own limit.
    qx_add_gtest_run(${name} ${name} "" FIXTURES_REQUIRED wine TIMEOUT 600 SKIP_RETURN_CODE 77
                     ${props})
    return()
  endif()
  # Drive paths ("C:\\x", "D:\\x") land in the tree's scratch folders, as
  # under Wine (where C: is inside the tree's prefix).
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/scratch/c ${CMAKE_BINARY_DIR}/scratch/d)
  set(env ENVIRONMENT QX_DRIVE_D=${CMAKE_BINARY_DIR}/scratch/d
      ENVIRONMENT_MODIFICATION QX_DRIVE_C=set:${CMAKE_BINARY_DIR}/scratch/c)
  if(NOT ARG_OPTIMISED)
    qx_add_gtest_run(${name} ${name} "" ${props} ${env})
  elseif(QX_SANITIZE)
    qx_add_gtest_run(${name} ${name} "-${ARG_OPTIMISED}" ${props} ${env})
    if(ARG_SAMPLE)
      qx_add_gtest_run(${name}.sample ${name} "${ARG_SAMPLE}" ${props} ${env})
    endif()
  else()
    # The optimised tree builds this program for its own CI run.
    set_property(GLOBAL APPEND PROPERTY QX_RELEASE_CHECKS ${name})
    qx_add_gtest_run(${name} ${name} "-${ARG_OPTIMISED}" ${props} ${env})
    set(heavy "${ARG_OPTIMISED}")
    if(ARG_SAMPLE)
      set(heavy "${heavy}-${ARG_SAMPLE}")
    endif()
    qx_add_gtest_run(${name}.optimised ${name} "${heavy}" LABELS release ${ARG_PROPERTIES} ${env})
  endif()
endfunction()

# qx_add_gtest_run(<test> <program> <gtest filter> <properties>...): the
# cases of <program> that the filter selects (all when it is empty) as one
# ctest test, a single run of the program. Natively, under the sanitizers, a
# process costs about half a processor second to start and end: with a
# process per case, that was most of the tree's test time. Each run writes
# its cases' results to gtest-results/<test>.xml in the tree, which the CI
# summary counts case by case (tools/ci/ctest_results.py).
function(qx_add_gtest_run test name filter)
  set(select)
  if(filter)
    set(select "--gtest_filter=${filter}")
  endif()
  set(results ${CMAKE_BINARY_DIR}/gtest-results/${test}.xml)
  if(QX_WIN32)
    set(results "Z:${results}")  # the build machine's root, as Wine names it
  endif()
  add_test(NAME ${test} COMMAND ${name} --gtest_brief=1 ${select} "--gtest_output=xml:${results}")
  set_tests_properties(${test} PROPERTIES ${ARGN})
endfunction()

# qx_add_tsan_test(<test name> <target> [ARGS...]): runs <target>, built
# with ThreadSanitizer, as a test of the optimised native tree (the only one
# without another sanitizer compiled in). It is that tree's own test: the
# others already run under AddressSanitizer in the native tree.
function(qx_add_tsan_test test target)
  qx_target_defaults(${target})
  target_compile_options(${target} PRIVATE -fsanitize=thread -g -O1)
  target_link_options(${target} PRIVATE -fsanitize=thread)
  add_test(NAME ${test} COMMAND ${target} ${ARGN})
  set_tests_properties(${test} PROPERTIES LABELS "unit;release"
                       ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1;QX_DRIVE_D=${CMAKE_BINARY_DIR}/scratch/d")
  set_property(GLOBAL APPEND PROPERTY QX_RELEASE_CHECKS ${target})
endfunction()

# qx_add_dll(<target> OUTPUT_NAME <name> DEF <exports.def> IMPDEF <import.def>
#            SOURCES ... [LIBS ...])
# A Windows DLL whose export names come only from its .def file, with an
# import library made by dlltool from IMPDEF (the one --out-implib writes for
# decorated stdcall names is wrong). Other targets link <target>_import.
# On x86-64 (the win64 check flavour) there is one calling convention and no
# stdcall decoration: the same export names are bound to undecorated symbols.
function(qx_undecorate_defs def impdef out_def out_impdef)
  file(READ ${def} text)
  string(REGEX REPLACE "= *([A-Za-z_0-9]+)@[0-9]+" "= \\1" text "${text}")
  file(WRITE ${out_def} "${text}")
  file(READ ${impdef} text)
  string(REGEX REPLACE "(^|\n)([ \t]*)([A-Za-z_0-9]+)@[0-9]+" "\\1\\2\\3" text "${text}")
  file(WRITE ${out_impdef} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def} ${impdef})
endfunction()

function(qx_add_dll target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;DEF;IMPDEF" "SOURCES;LIBS" ${ARGN})
  if(QX_WIN64_CHECK)
    set(def64 ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT_NAME}.x64.def)
    set(impdef64 ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT_NAME}_import.x64.def)
    qx_undecorate_defs(${ARG_DEF} ${ARG_IMPDEF} ${def64} ${impdef64})
    set(ARG_DEF ${def64})
    set(ARG_IMPDEF ${impdef64})
  endif()
  add_library(${target} SHARED ${ARG_SOURCES} ${ARG_DEF})
  qx_target_defaults(${target})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME} PREFIX ""
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  set(implib ${CMAKE_BINARY_DIR}/lib/lib${ARG_OUTPUT_NAME}.a)
  add_custom_command(OUTPUT ${implib}
                     COMMAND ${QX_DLLTOOL} -d ${ARG_IMPDEF} -D ${ARG_OUTPUT_NAME}.dll -l ${implib}
                     DEPENDS ${ARG_IMPDEF}
                     COMMENT "Import library for ${ARG_OUTPUT_NAME}.dll")
  add_custom_target(${target}_implib DEPENDS ${implib} ${target})
  add_library(${target}_import INTERFACE)
  add_dependencies(${target}_import ${target}_implib)
  target_link_libraries(${target}_import INTERFACE ${implib})
endfunction()

# qx_add_export_test(<dll target> <expected list file>)
# Reads the DLL's export table and compares it with the full expected list,
# one name per line (# starts a comment).
function(qx_add_export_test target expected)
  add_test(NAME exports.${target}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_exports.py
                   $<TARGET_FILE:${target}> ${expected})
  set_tests_properties(exports.${target} PROPERTIES LABELS exports)
endfunction()

# qx_collect_targets(<dir> <out var>): the targets defined in <dir> and every
# folder below it that the build reached.
function(qx_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    qx_collect_targets(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# qx_folders_not_in_this_flavour(<folder>...): folders of the calling list
# that this flavour leaves out on purpose (Windows-only ones natively).
function(qx_folders_not_in_this_flavour)
  foreach(folder ${ARGN})
    set_property(GLOBAL APPEND PROPERTY QX_FOLDERS_LEFT_OUT ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endforeach()
endfunction()

# qx_check_every_folder_listed(): fails configuration when a folder of the
# source tree holds a CMakeLists.txt that no add_subdirectory reached and no
# list left out on purpose.
function(qx_check_every_folder_listed)
  get_property(reached GLOBAL PROPERTY QX_FOLDERS_LEFT_OUT)
  list(APPEND reached ${CMAKE_SOURCE_DIR})
  set(queue ${CMAKE_SOURCE_DIR})
  while(queue)
    list(POP_FRONT queue dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND reached ${subdirs})
    list(APPEND queue ${subdirs})
  endwhile()
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/*/CMakeLists.txt)
  set(missing)
  foreach(list ${lists})
    if(list MATCHES "^build/")
      continue()
    endif()
    get_filename_component(dir ${CMAKE_SOURCE_DIR}/${list} DIRECTORY)
    if(NOT dir IN_LIST reached)
      list(APPEND missing ${list})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "folders no list names (add them to their parent's list): ${missing}")
  endif()
endfunction()

# qx_test_shows_windows(<test>...): tests that read their windows back from
# the screen take turns on the display, so that no other test's window lies
# over theirs when they look. Their turns are most of a Windows tree's test
# time: a high cost makes ctest start the next of them whenever the display
# is free, so that the turns follow one another from the start of the run
# while the other tests share the other processors.
function(qx_test_shows_windows)
  set_property(TEST ${ARGN} APPEND PROPERTY RESOURCE_LOCK qx_display)
  set_property(TEST ${ARGN} PROPERTY COST 1000)
endfunction()
