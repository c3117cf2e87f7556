# The paths of this build tree that sources are compiled to know: the demo
# installation, the programs and libraries a test runs. A folder gives each as
# a definition NAME="<path>" (target_compile_definitions, PRIVATE or PUBLIC),
# whose value is a path in the build or source tree or a $<TARGET_FILE...>.
#
# Written on the compiler's command line, such a path made the object differ
# from one clone to another, so that a compiler cache shared by the clones of
# one machine missed on every source of those targets (a third of the compile
# time of build/). ostrel_finish_build_paths() therefore rewrites each to
# NAME=ostrel_path_<NAME>: a variable of one generated source
# (<build>/cmake/build_paths.cpp, in the library ostrel_build_paths, which the
# target then links) declared by a generated header (build_paths.h) that the
# target's sources see before their own first line. The macro still gives a
# const char* to the same path, but only that one source holds the path. A
# string literal is no longer there to be pasted to another ("dir" "/file"
# does not compile); join such paths at run time.
#
# The tests get the header through their precompiled headers
# (test-headers.cmake), since a header forced in ahead of those would leave
# them unused; every other target gets it as -include.

set(OSTREL_BUILD_PATHS_HEADER ${CMAKE_BINARY_DIR}/cmake/build_paths.h)

# ostrel_build_path_value(<definition> <name out> <value out>): the name and
# the path of a definition NAME="<path of this build>", or empty outputs.
function(ostrel_build_path_value definition name_out value_out)
  set(${name_out} "" PARENT_SCOPE)
  set(${value_out} "" PARENT_SCOPE)
  if(NOT definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"(.*)\"$")
    return()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(value "${CMAKE_MATCH_2}")
  foreach(prefix "${CMAKE_BINARY_DIR}" "${PROJECT_SOURCE_DIR}" "$<TARGET_FILE")
    string(FIND "${value}" "${prefix}" at)
    if(at EQUAL 0)
      set(${name_out} ${name} PARENT_SCOPE)
      set(${value_out} "${value}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(ostrel_finish_build_paths)
  set(source ${CMAKE_BINARY_DIR}/cmake/build_paths.cpp)
  add_library(ostrel_build_paths STATIC ${source})
  target_include_directories(ostrel_build_paths PUBLIC ${CMAKE_BINARY_DIR}/cmake)
  target_compile_options(ostrel_build_paths INTERFACE
                         "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:OSTREL_TEST_HEADERS>>>:SHELL:-include ${OSTREL_BUILD_PATHS_HEADER}>")

  set(declarations "")
  set(definitions "")
  set(variables "")
  ostrel_all_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(given ${target} ${property})
      if(NOT given)
        continue()
      endif()
      set(rewritten "")
      set(found FALSE)
      foreach(definition IN LISTS given)
        ostrel_build_path_value("${definition}" name value)
        if(NOT name)
          list(APPEND rewritten "${definition}")
          continue()
        endif()
        # One variable a path; a name given two paths by two targets gets a
        # second variable.
        set(variable ostrel_path_${name})
        set(serial 1)
        while(variable IN_LIST variables AND NOT "${value_of_${variable}}" STREQUAL "${value}")
          math(EXPR serial "${serial} + 1")
          set(variable ostrel_path_${name}_${serial})
        endwhile()
        if(NOT variable IN_LIST variables)
          list(APPEND variables ${variable})
          set(value_of_${variable} "${value}")
          string(APPEND declarations "extern \"C\" const char* const ${variable};\n")
          string(APPEND definitions "extern \"C\" const char* const ${variable} = \"${value}\";\n")
        endif()
        list(APPEND rewritten "${name}=${variable}")
        set(found TRUE)
      endforeach()
      if(found)
        set_property(TARGET ${target} PROPERTY ${property} "${rewritten}")
        if(property STREQUAL "COMPILE_DEFINITIONS")
          target_link_libraries(${target} PRIVATE ostrel_build_paths)
        else()
          target_link_libraries(${target} INTERFACE ostrel_build_paths)
        endif()
      endif()
    endforeach()
  endforeach()

  set(note "// Written by cmake/build-paths.cmake: the paths of this build tree that\n"
           "// sources name by macros NAME=ostrel_path_<NAME>.\n")
  string(CONCAT note ${note})
  file(GENERATE OUTPUT ${OSTREL_BUILD_PATHS_HEADER} CONTENT "${note}#pragma once\n\n${declarations}")
  file(GENERATE OUTPUT ${source} CONTENT "${note}#include \"build_paths.h\"\n\n${definitions}")
endfunction()
