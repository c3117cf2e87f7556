# The headers every test program compiles: GoogleTest and the parts of the
# standard library the tests use most, precompiled once in each build folder
# and used by every program that links GoogleTest (a test's source spent
# about as long reading them as compiling its own cases). The headers come
# with the tests' build paths (build-paths.cmake), which must be part of them:
# GCC uses precompiled headers only where nothing of the source came first.
#
# A precompiled header serves only sources compiled as it was, so the
# programs are compiled as SDL's users are (_REENTRANT, which the C library
# takes as a request it meets anyway); the libraries (position-independent
# code) compile these headers themselves. Where a program's flags still
# differ, GCC warns (-Winvalid-pch) and reads the headers as text.
#
# A compiler cache can cache such sources only when told to be sloppy about
# the macros the precompiled header defines and about __DATE__ and __TIME__,
# which no test uses; the tests' compiler launcher says so, the others keep
# theirs.
set(OSTREL_TEST_HEADERS
  <gtest/gtest.h> <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <thread>
  <vector>)

function(ostrel_finish_test_headers)
  set(tests "")
  ostrel_all_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND ("GTest::gtest" IN_LIST libraries OR "GTest::gtest_main" IN_LIST libraries))
      list(APPEND tests ${target})
    endif()
  endforeach()
  if(NOT tests)
    return()
  endif()

  add_executable(ostrel_test_headers EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/test_headers.cpp)
  target_link_libraries(ostrel_test_headers PRIVATE GTest::gtest)
  target_precompile_headers(ostrel_test_headers PRIVATE ${OSTREL_TEST_HEADERS} [["build_paths.h"]])
  set(launcher "")
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  foreach(target IN ITEMS ostrel_test_headers LISTS tests)
    if(NOT target STREQUAL "ostrel_test_headers")
      target_precompile_headers(${target} REUSE_FROM ostrel_test_headers)
    endif()
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    target_link_libraries(${target} PRIVATE ostrel_build_paths)
    set_target_properties(${target} PROPERTIES OSTREL_TEST_HEADERS ON)
    if(launcher)
      set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    endif()
  endforeach()
endfunction()
