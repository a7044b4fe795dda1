# Shared compile settings and helpers for every subsystem library and test suite.

add_library(porosa_warnings INTERFACE)
target_compile_options(porosa_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter
  # g++ 12 reports false -Wrestrict overlaps inside std::string at -O3.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  $<$<BOOL:${POROSA_WERROR}>:-Werror>)

add_library(porosa_sanitize INTERFACE)
if(POROSA_SANITIZE)
  target_compile_options(porosa_sanitize INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(porosa_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(POROSA_FUZZ)
  target_compile_options(porosa_sanitize INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(porosa_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# porosa_library(<name> <folder> [DEPS ...] [QT ...])
# One static library per subsystem folder; sources are every .cpp below the
# folder (new files are picked up on the next build). Includes are written
# from src/, so every library exports src/ as its include root.
function(porosa_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(srcs)
    file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    add_library(${name} STATIC ${srcs} ${hdrs})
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

# porosa_test_suite(<name> <folder> DEPS ...)
# One GoogleTest executable per tests/<folder>; every .cpp in it is a test file.
function(porosa_test_suite name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock porosa_test_main
                        porosa_warnings porosa_sanitize)
  target_compile_definitions(${name} PRIVATE
    POROSA_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/${folder}/data"
    POROSA_BUILD_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" TIMEOUT 300)
endfunction()
