# The layer check against a small tree of two libraries: one forbidden include per spelling must
# fail it, and the allowed spellings must pass.
# Run as: cmake -DCASE=<case> -DWORK=<scratch folder> [-DCHECK=<layers.cmake>] -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CHECK)
  set(CHECK "${CMAKE_CURRENT_LIST_DIR}/../../tools/checks/layers.cmake")
endif()
if(NOT CASE OR NOT WORK)
  message(FATAL_ERROR "layers_test: pass -DCASE=<case> -DWORK=<scratch folder>")
endif()

# The case's include line, in which file, and the message the check must give (empty: passes).
set(file_quoted "platform/core/clock.cpp")
set(line_quoted "#include \"battle/zombie.h\"")
set(file_angle "platform/core/clock.cpp")
set(line_angle "#include <battle/zombie.h>")
set(file_relative "platform/core/clock.cpp")
set(line_relative "#include \"../../battle/zombie.h\"")
set(file_spaced "platform/core/clock.cpp")
set(line_spaced "  #  include<battle/zombie.h>")
set(file_internal "battle/zombie.cpp")
set(line_internal "#include \"platform/core/internal/slots.h\"")
set(file_macro "battle/zombie.cpp")
set(line_macro "#include ZOMBIE_HEADER")
foreach(forbidden quoted angle relative spaced)
  set(expect_${forbidden} "platform/core -> battle is not an allowed edge")
endforeach()
set(expect_internal "is internal to the platform")
set(expect_macro "an include this check cannot read")
# Every allowed spelling at once: own folder, rooted both ways, relative, the standard library.
set(file_allowed "battle/zombie.cpp")
set(line_allowed "#include \"zombie.h\"\n#include <platform/core/clock.h>\n#include \"platform/core/clock.h\"\n#include \"../platform/core/clock.h\"\n#include <vector>")
set(expect_allowed "")
# A quoted name beside the including file, down into its own internal/ folder.
set(file_nested "platform/core/clock.cpp")
set(line_nested "#include \"internal/slots.h\"")
set(expect_nested "")
if(NOT DEFINED line_${CASE})
  message(FATAL_ERROR "layers_test: no case ${CASE}")
endif()

set(tree "${WORK}/${CASE}")
file(REMOVE_RECURSE "${tree}")
file(WRITE "${tree}/docs/architecture.md" "<!-- layer edges -->
| library | may include |
|---|---|
| `platform/core` | |
| `battle` | `platform/core` |
<!-- end of layer edges -->
")
file(WRITE "${tree}/src/platform/core/clock.h" "#pragma once\n")
file(WRITE "${tree}/src/platform/core/clock.cpp" "#include \"platform/core/internal/slots.h\"\n")
file(WRITE "${tree}/src/platform/core/internal/slots.h" "#pragma once\n")
file(WRITE "${tree}/src/battle/zombie.h" "#pragma once\n")
file(WRITE "${tree}/src/battle/zombie.cpp" "#include \"zombie.h\"\n")
file(APPEND "${tree}/src/${file_${CASE}}" "${line_${CASE}}\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " out "${out}")
if(expect_${CASE} STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "layers_test ${CASE}: the check refused allowed includes: ${out}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "layers_test ${CASE}: the check let `${line_${CASE}}` in src/${file_${CASE}} pass")
else()
  string(FIND "${out}" "${expect_${CASE}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "layers_test ${CASE}: the check failed, but not with \"${expect_${CASE}}\": ${out}")
  endif()
endif()
message(STATUS "layers_test ${CASE}: as expected")
