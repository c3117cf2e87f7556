# Helpers shared by every folder: tests, benchmarks and the unit-test target.

# ostrel_test(<name> LABEL <unit|integration|e2e> SOURCES ... [LIBS ...]
#             [ENV VAR=value ...] [XVFB] [XVFB_SCREEN WxHxD] [TIMEOUT seconds]
#             [WORKING_DIRECTORY dir] [SHARDS part=filter ...] [PROCESSORS n])
# One GoogleTest executable, registered with ctest under its label.
# PROCESSORS is how many of ctest's parallel slots an entry takes (1; 2 for
# e2e entries): a game under test rasterizes on every core with llvmpipe,
# and its game time runs slow when its frames do, so that a battle's
# entries crowded together on a loaded machine no longer end in time.
# XVFB runs it on a virtual X server of its own (cmake/with-xvfb), for the
# integration and e2e tests that need a display. SHARDS registers the
# program as several ctest entries instead, <name>_<part> running the tests
# of its GoogleTest filter, so that no entry of a long program runs long.
function(ostrel_test name)
  cmake_parse_arguments(T "XVFB" "LABEL;TIMEOUT;XVFB_SCREEN;WORKING_DIRECTORY;PROCESSORS" "SOURCES;LIBS;ENV;SHARDS"
                        ${ARGN})
  if(NOT T_LABEL MATCHES "^(unit|integration|e2e)$")
    message(FATAL_ERROR "ostrel_test(${name}): LABEL must be unit, integration or e2e")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  if(NOT T_SOURCES MATCHES "main\\.cpp")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_PROCESSORS)
    set(T_PROCESSORS 1)
    if(T_LABEL STREQUAL "e2e")
      set(T_PROCESSORS 2)
    endif()
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(launch)
  if(T_XVFB)
    if(NOT T_XVFB_SCREEN)
      set(T_XVFB_SCREEN 1024x768x24)
    endif()
    set(launch ${PROJECT_SOURCE_DIR}/cmake/with-xvfb ${T_XVFB_SCREEN})
  endif()
  set(entries)
  if(T_SHARDS)
    foreach(shard IN LISTS T_SHARDS)
      string(REGEX MATCH "^([^=]+)=(.+)$" matched "${shard}")
      if(NOT matched)
        message(FATAL_ERROR "ostrel_test(${name}): a shard is part=filter, not ${shard}")
      endif()
      add_test(NAME ${name}_${CMAKE_MATCH_1} COMMAND ${launch} $<TARGET_FILE:${name}> --gtest_filter=${CMAKE_MATCH_2}
               WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
      list(APPEND entries ${name}_${CMAKE_MATCH_1})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${launch} $<TARGET_FILE:${name}> WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    set(entries ${name})
  endif()
  set(env OSTREL_UNATTENDED=1 ${T_ENV})
  if(OSTREL_SANITIZE)
    # Child processes that crash on purpose must reach our own crash reporter.
    list(APPEND env "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_leaks=1"
                    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set_tests_properties(${entries} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_PROCESSORS}
                       ENVIRONMENT "${env}")
  if(T_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY OSTREL_UNIT_TESTS ${name})
  endif()
endfunction()

# ostrel_bench(<name> SOURCES ... [LIBS ...]): a Google Benchmark program,
# built by CI and run by hand (never timed inside the test suite).
function(ostrel_bench name)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY OSTREL_BENCHMARKS ${name})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in
# name order, so modules can add their tests, tools and benchmarks without
# touching a shared list.
function(ostrel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(ostrel_finish_unit_target)
  get_property(units GLOBAL PROPERTY OSTREL_UNIT_TESTS)
  add_custom_target(unit-tests DEPENDS ${units})
  get_property(benches GLOBAL PROPERTY OSTREL_BENCHMARKS)
  add_custom_target(benchmarks DEPENDS ${benches})
endfunction()

# ostrel_all_targets(<out> <folder>): every target the folder and its
# sub-folders define, for the passes that run once every folder is read.
function(ostrel_all_targets out folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    ostrel_all_targets(child_targets ${child})
    list(APPEND targets ${child_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
