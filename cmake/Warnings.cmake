# Every target of ours builds with the same strict warnings, as errors under ROADHOLD_WERROR.
function(roadhold_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
  if(ROADHOLD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 at -O2 flags library code inlined through checked weak handles as possible null
  # dereferences; the sanitizer build (which runs every test) is where real ones are caught.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-Wnull-dereference>)
  # clang 14 (the browser build) takes a routine that restarts itself for endless recursion.
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -Wno-infinite-recursion)
  endif()
endfunction()

# roadhold_library(name [PUBLIC deps...] [PRIVATE deps...] [DESKTOP files...]) : one library per
# folder of src/, built from every .cpp of that folder. The browser build swaps the DESKTOP files
# for the folder's *_web.cpp ones; the desktop build never sees those.
function(roadhold_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;DESKTOP" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    foreach(f ${ARG_DESKTOP})
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
  else()
    list(FILTER srcs EXCLUDE REGEX "_web\\.cpp$")
  endif()
  if(NOT srcs)
    # Header-only (or not written yet): an interface library keeps the dependency graph whole.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  roadhold_warnings(${name})
endfunction()

# roadhold_test(name SOURCES... LIBS...) : one GoogleTest program registered with CTest.
function(roadhold_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  # Helpers shared by the test folders ("support/...").
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  roadhold_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  roadhold_shuffled_test(${name} ${name})
endfunction()

# roadhold_shuffled_test(program COMMAND...) : the whole program run once more, every test of it in
# one process, in an order drawn anew each run, so a test that leans on what another left behind
# fails here. The seed is GoogleTest's: 0 (the default) draws one from the clock, the program
# prints it ("Randomizing tests' orders with a seed of N"), and GTEST_RANDOM_SEED=N replays it:
#   GTEST_RANDOM_SEED=N ctest -R 'test_data\.shuffled' --output-on-failure
function(roadhold_shuffled_test program)
  add_test(NAME ${program}.shuffled COMMAND ${ARGN} --gtest_shuffle)
  set_tests_properties(${program}.shuffled PROPERTIES TIMEOUT 900)
endfunction()
