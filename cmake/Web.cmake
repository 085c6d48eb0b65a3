# The browser build (emscripten). No SDL2, Bullet, Recast/Detour or SQLite, and of Boost only what
# builds from headers (Boost.URL's sources are compiled into platform_net): the platform folders
# use their *_web.cpp backends instead. The header-only libraries come from the system's include
# folder through a staging folder of links, so the system's C library headers never mix with
# emscripten's.
set(ROADHOLD_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${ROADHOLD_WEB_INCLUDE})
foreach(dir nlohmann glm CLI boost)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "the browser build needs the system's ${dir} headers (scripts/setup.sh installs them)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${ROADHOLD_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ROADHOLD_WEB_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
target_include_directories(glm::glm SYSTEM INTERFACE ${ROADHOLD_WEB_INCLUDE})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${ROADHOLD_WEB_INCLUDE})
add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
target_include_directories(Boost::headers SYSTEM INTERFACE ${ROADHOLD_WEB_INCLUDE})
# One thread: the network and the audio run on the browser's event loop.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions are part of the code's error paths (bad JSON, driver errors), so they must work.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Phones run this: wasm SIMD (every browser the game meets has it) and link-time optimisation
# across the folders' libraries, which the per-frame code of the battle gains most from.
add_compile_options(-msimd128 -flto)
add_link_options(-flto)
# Bulk memory (every browser with wasm SIMD has it too): copies of a few hundred bytes and more,
# which the physics and the crowd make every frame, are one memory.copy instead of a call out to
# script.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)
# Gaps of emscripten's C++ library, filled before its own headers.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/tools/web/include)
# clang 14 warns about its own coroutine support: the library's types live in std::experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The physics and the crowd must stand on their own here; say so plainly while a folder still
# asks for Bullet or Recast/Detour.
foreach(folder physics nav)
  file(READ ${PROJECT_SOURCE_DIR}/src/platform/${folder}/CMakeLists.txt folder_cmake)
  if(folder_cmake MATCHES "BULLET|recast_detour")
    message(FATAL_ERROR "the browser build needs src/platform/${folder} without Bullet or Recast/Detour, "
      "which have no browser build here")
  endif()
endforeach()
