cmake_minimum_required(VERSION 3.25)
# cmake -DTOP=<checkout> -DBUILD=<build folder> -P command_lines.cmake
# Fails, naming them, if definitions on the compilers' command lines of the
# build folder (its compile_commands.json) hold a path of the checkout or of
# the build folder: each makes its objects differ from one clone to another.
# Paths reach sources through the one generated source of
# cmake/build-paths.cmake instead.
if(NOT EXISTS ${BUILD}/compile_commands.json)
  message(FATAL_ERROR "${BUILD}/compile_commands.json is missing")
endif()
file(STRINGS ${BUILD}/compile_commands.json commands REGEX "^ *\"command\": ")
list(LENGTH commands count)
if(count EQUAL 0)
  message(FATAL_ERROR "${BUILD}/compile_commands.json holds no command")
endif()
set(found "")
foreach(command IN LISTS commands)
  string(REGEX MATCHALL "-D[A-Za-z_][A-Za-z0-9_]*=[^ ]*" definitions "${command}")
  foreach(definition IN LISTS definitions)
    foreach(path IN ITEMS "${TOP}" "${BUILD}")
      string(FIND "${definition}" "${path}" at)
      if(at GREATER -1 AND NOT definition IN_LIST found)
        list(APPEND found "${definition}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "definitions with a path of the checkout on the command line:\n  ${lines}")
endif()
message(STATUS "${count} compile commands, no path of the checkout in their definitions")
