# Shared compile settings and helpers for every subsystem library and test suite.

add_library(porosa_warnings INTERFACE)
target_compile_options(porosa_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter
  # g++ 12 reports false -Wrestrict overlaps inside std::string at -O3.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  # In a unity build every source is an included file, and g++ then warns
  # about test fixtures in anonymous namespaces (harmless: each file's own).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>
  # g++ 12's flow analysis under the sanitizers' instrumentation takes the
  # members of std::function inside std::regex for maybe-uninitialised, and
  # whether it does depends on what else is in the unit. Plain builds keep
  # the warning.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${POROSA_SANITIZE}>>:-Wno-maybe-uninitialized>
  # clang warns when a member hides a base's virtual function of the same
  # name and other parameters; g++ does not at -Wall, and the records on the
  # data-file subsets keep a file Save or LoadFrom of their own beside the
  # subset's virtual one on purpose.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>
  $<$<BOOL:${POROSA_WERROR}>:-Werror>)

add_library(porosa_sanitize INTERFACE)
if(POROSA_SANITIZE)
  target_compile_options(porosa_sanitize INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(porosa_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(POROSA_TSAN)
  if(POROSA_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer does not combine with AddressSanitizer: choose POROSA_TSAN or POROSA_SANITIZE")
  endif()
  target_compile_options(porosa_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(porosa_sanitize INTERFACE -fsanitize=thread)
endif()
if(POROSA_FUZZ)
  target_compile_options(porosa_sanitize INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(porosa_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(POROSA_FUZZ_TARGETS)
  if(POROSA_FUZZ OR NOT POROSA_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "POROSA_FUZZ_TARGETS needs clang++ and POROSA_SANITIZE (POROSA_FUZZ builds the fuzz targets alone)")
  endif()
endif()

# Unity builds (POROSA_UNITY_BATCH > 0, as CI builds) compile up to that
# many sources of one target as one unit, so the heavy headers (Qt,
# GoogleTest, the standard library) are parsed once per unit instead of once
# per file. File-local names must then differ between the files of a target:
# scripts/unity-clashes lists the ones that do not. The channel record
# layouts (namespaces oprec, manrec, scrrec...) name the same message
# numbers and sizes alike on purpose, so a source that imports one of them
# at file scope compiles as a unit of its own.
# The units are our own rather than CMake's UNITY_BUILD, which includes each
# source by its absolute path: ours include them by a path relative to the
# build folder, so the compiler cache serves a clone in another folder.
set(POROSA_UNITY_BATCH 0 CACHE STRING "Sources per unity unit (0: no unity build)")
# Test suites may take other units than the libraries (CI and the README's
# build give both 64: a library or suite as one unit costs a third to two
# thirds of the same sources in units of 8, at every optimisation level; a
# developer's build keeps 8 or fewer, so a change recompiles less).
set(POROSA_TEST_UNITY_BATCH "" CACHE STRING
    "Sources per unity unit of a test suite (empty: POROSA_UNITY_BATCH)")

# _porosa_unity(<target> [<batch>]): <batch> defaults to POROSA_UNITY_BATCH.
function(_porosa_unity target)
  set(size ${POROSA_UNITY_BATCH})
  if(ARGC GREATER 1 AND NOT "${ARGV1}" STREQUAL "")
    set(size ${ARGV1})
  endif()
  if(NOT size GREATER 0)
    return()
  endif()
  get_target_property(all ${target} SOURCES)
  set(batch "")
  set(count 0)
  set(index 0)
  set(dir ${CMAKE_BINARY_DIR}/unity)
  foreach(src IN LISTS all)
    string(FIND "${src}" "${CMAKE_SOURCE_DIR}/" at)
    if(NOT src MATCHES "\\.cpp$" OR NOT at EQUAL 0)
      continue()
    endif()
    file(STRINGS ${src} imports REGEX "^using namespace [a-z]+rec;")
    if(imports)
      continue()
    endif()
    # A source compiled with options of its own stays apart, keeping them.
    get_source_file_property(own_options ${src} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(own_options)
      continue()
    endif()
    file(RELATIVE_PATH rel ${dir} ${src})
    string(APPEND batch "#include \"${rel}\"\n")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      _porosa_unity_unit(${target} ${index} "${batch}")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    _porosa_unity_unit(${target} ${index} "${batch}")
  endif()
endfunction()

# Writes one unit (only when its text changed, so an unchanged unit is not
# rebuilt) and adds it to the target.
function(_porosa_unity_unit target index text)
  set(unit ${CMAKE_BINARY_DIR}/unity/${target}_${index}.cpp)
  set(body "// Generated by _porosa_unity(): sources of ${target} compiled as one unit.\n${text}")
  if(EXISTS ${unit})
    file(READ ${unit} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL body)
    file(WRITE ${unit} "${body}")
  endif()
  target_sources(${target} PRIVATE ${unit})
endfunction()

# The subsystem libraries are static by default: the program a user builds
# is one executable beside its Python helper. CI's sanitizer build makes them
# shared (POROSA_LIBRARY_TYPE=SHARED): some eighty test, benchmark and fuzz
# executables then load one copy of each library instead of each linking its
# own, which takes most of the build's link time and several gigabytes of
# disk away (see docs/ci-budget.md). Every object of a shared library is
# loaded, so a self-registering object runs whether or not a test refers to
# it; and a library must name in its DEPS every library whose symbols it
# uses, because the executables' linker checks the shared libraries' own
# undefined symbols.
set(POROSA_LIBRARY_TYPE STATIC CACHE STRING "Type of the subsystem libraries: STATIC or SHARED")
set_property(CACHE POROSA_LIBRARY_TYPE PROPERTY STRINGS STATIC SHARED)
if(NOT POROSA_LIBRARY_TYPE MATCHES "^(STATIC|SHARED)$")
  message(FATAL_ERROR "POROSA_LIBRARY_TYPE must be STATIC or SHARED, not '${POROSA_LIBRARY_TYPE}'")
endif()
# A shared library's exported functions may be replaced by another library's
# at load time, so the compiler would call even a library's own functions
# through the procedure table. Nothing here replaces them:
# -fno-semantic-interposition lets the calls inside a library be direct.
set(POROSA_SHARED_CXX_FLAGS "-fno-semantic-interposition" CACHE STRING
    "Extra compile flags for the subsystem libraries when POROSA_LIBRARY_TYPE is SHARED")
separate_arguments(_porosa_shared_cxx_flags UNIX_COMMAND "${POROSA_SHARED_CXX_FLAGS}")
function(porosa_library_flags target)
  if(POROSA_LIBRARY_TYPE STREQUAL "SHARED" AND _porosa_shared_cxx_flags)
    target_compile_options(${target} PRIVATE ${_porosa_shared_cxx_flags})
  endif()
endfunction()

# porosa_library(<name> <folder> [DEPS ...] [QT ...])
# One library per subsystem folder (POROSA_LIBRARY_TYPE); sources are every .cpp below the
# folder (new files are picked up on the next build). Includes are written
# from src/, so every library exports src/ as its include root.
function(porosa_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(srcs)
    file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    add_library(${name} ${POROSA_LIBRARY_TYPE} ${srcs} ${hdrs})
    set_property(GLOBAL APPEND PROPERTY POROSA_LIBRARIES ${name})
    porosa_library_flags(${name})
    _porosa_unity(${name})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} porosa_sanitize
                          PRIVATE porosa_warnings)
  else()
    # A subsystem with headers only (or none yet) still gives its users the include root.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# Test sources are compiled with their own optimisation level: the code under
# test lives in the libraries (built with CMAKE_CXX_FLAGS, -O1 in CI), while a
# test file is mostly assertion macros and fixtures that cost far more to
# optimise under the sanitizers than they ever run. The sanitizers stay on.
set(POROSA_TEST_CXX_FLAGS "-O0" CACHE STRING
    "Extra compile flags for test sources, after CMAKE_CXX_FLAGS (empty: same as the libraries)")
separate_arguments(_porosa_test_cxx_flags UNIX_COMMAND "${POROSA_TEST_CXX_FLAGS}")
# One CTest entry per test case (ctest -R picks single cases; each runs in a
# process of its own) or one per suite (every case of a suite in one process:
# the start-up and leak check of a sanitizer build are paid once per suite,
# not once per case, which is what CI runs).
option(POROSA_CTEST_EACH_CASE "One CTest entry per test case rather than one per suite" ON)

# porosa_test_suite(<name> <folder> [SHARDS n] DEPS ...)
# One GoogleTest executable per tests/<folder>; every .cpp in it is a test file.
# POROSA_TEST_DATA_DIR (tests/<folder>/data) and POROSA_BUILD_DIR name the
# suite's folders as C strings; they come from one small generated source per
# suite, so no other compile line holds an absolute path and the compiler
# cache serves a clone of the project in another folder.
function(porosa_test_suite name folder)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # A suite over a library this build leaves out (the windows, with
  # POROSA_WINDOWS off) is left out with it.
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^porosa_" AND NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  set(paths_src ${CMAKE_BINARY_DIR}/generated/tests/${name}_paths.cpp)
  file(CONFIGURE OUTPUT ${paths_src} CONTENT
"// Generated by porosa_test_suite(): this suite's folders.
#include \"support/TestPaths.h\"
const char* porosa_test::DataDir() { return \"${CMAKE_SOURCE_DIR}/tests/${folder}/data\"; }
const char* porosa_test::BuildDir() { return \"${CMAKE_BINARY_DIR}\"; }
")
  add_executable(${name} ${srcs} ${paths_src})
  set_property(GLOBAL APPEND PROPERTY POROSA_TEST_SUITES ${name})
  _porosa_unity(${name} "${POROSA_TEST_UNITY_BATCH}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock porosa_test_main
                        porosa_warnings porosa_sanitize)
  target_compile_options(${name} PRIVATE ${_porosa_test_cxx_flags}
                         -include ${CMAKE_SOURCE_DIR}/tests/support/TestPaths.h)
  if(POROSA_CTEST_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" TIMEOUT 300)
  elseif(ARG_SHARDS GREATER 1)
    # A suite that runs far longer than the others (the program's) is
    # registered as SHARDS entries, each running its share of the cases
    # (GoogleTest's sharding), so CTest spreads it over the cores instead of
    # finishing on one; their cost puts them first in the queue.
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}-${index} COMMAND ${name})
      set_tests_properties(${name}-${index} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};${ARG_ENV}"
        TIMEOUT 2400 COST 1000)
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" TIMEOUT 2400)
  endif()
endfunction()
