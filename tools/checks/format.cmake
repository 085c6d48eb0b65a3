cmake_minimum_required(VERSION 3.25)
# Fails when a C++ file of the tree differs from what .clang-format makes of it.
# Run as: cmake -DROOT=<checkout> -DCLANG_FORMAT=<program> -P tools/checks/format.cmake
if(NOT ROOT OR NOT CLANG_FORMAT)
  message(FATAL_ERROR "format: pass -DROOT=<checkout> -DCLANG_FORMAT=<program>")
endif()
set(files "")
foreach(folder src tests bench fuzz tools)
  file(GLOB_RECURSE found "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/node_modules/")
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${files}
  WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error:[^\n]*" lines "${complaints}")
  list(LENGTH lines count)
  list(SUBLIST lines 0 20 shown)
  string(REPLACE ";" "\n" shown "${shown}")
  message(FATAL_ERROR "format: ${count} place(s) differ from .clang-format, first:\n${shown}\n"
                      "Apply it with: clang-format -i <file>")
endif()
list(LENGTH files count)
message(STATUS "format: ${count} files follow .clang-format")
