# The browser program: roadhold.js + roadhold.wasm + roadhold.data (the authored tables) and
# glyphs.bin.gz (the glyph atlas baked by the native build, packed) in ROADHOLD_WEB_OUT, next to the
# page from tools/web. The page unpacks the atlas itself: 2.6 MB read raw from the offline cache
# cost the start more than unpacking 190 KB does.
set(ROADHOLD_WEB_OUT ${CMAKE_BINARY_DIR}/out CACHE PATH "where the page and the program go")
set(ROADHOLD_GLYPH_ATLAS ${PROJECT_SOURCE_DIR}/build/glyphs/glyphs.bin CACHE FILEPATH
  "the glyph atlas (bake_glyphs of the native build)")
if(NOT EXISTS ${ROADHOLD_GLYPH_ATLAS})
  message(FATAL_ERROR "no glyph atlas at ${ROADHOLD_GLYPH_ATLAS}: run `make web`, which bakes it first")
endif()

add_executable(roadhold web_main.cpp)
# htons and ntohs are kept by name: this emscripten's socket library asks for them without
# linking them itself.
target_link_libraries(roadhold PRIVATE game_app)
roadhold_warnings(roadhold)
set_target_properties(roadhold PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ROADHOLD_WEB_OUT} SUFFIX ".js")
target_link_options(roadhold PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The game uses about 6 MiB in a full battle; the heap starts a little above that and grows.
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16MB -sENVIRONMENT=web
  -sMODULARIZE=1 -sEXPORT_NAME=createRoadhold
  -sEXPORTED_FUNCTIONS=_main,_roadhold_command,_roadhold_view,_roadhold_widget_rect,_roadhold_buttons,_roadhold_bench_wave,_roadhold_bench_ticks,_roadhold_page_paused,_roadhold_safe_area,_roadhold_network_changed,_roadhold_reduced_motion,_malloc,_free,_htons,_ntohs
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lwebsocket.js
  # SHELL: keeps the repeated flags, which CMake would otherwise fold into one.
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/src/platform/store/idb_store_web.js"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/src/platform/audio/web_audio_web.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
# The page itself, next to the program, with what makes it installable; after each link the atlas
# is packed beside it and the service worker stamped with the build's hash
# (tools/web/stamp_worker.js).
foreach(f index.html manifest.webmanifest icons/icon-192.png icons/icon-512.png)
  configure_file(${PROJECT_SOURCE_DIR}/tools/web/page/${f} ${ROADHOLD_WEB_OUT}/${f} COPYONLY)
endforeach()
find_program(ROADHOLD_NODE node REQUIRED)
add_custom_command(TARGET roadhold POST_BUILD
  COMMAND ${ROADHOLD_NODE} ${PROJECT_SOURCE_DIR}/tools/web/stamp_worker.js
    ${PROJECT_SOURCE_DIR}/tools/web/page/sw.js ${ROADHOLD_WEB_OUT} ${ROADHOLD_GLYPH_ATLAS}
  VERBATIM)
set_property(TARGET roadhold APPEND PROPERTY LINK_DEPENDS ${ROADHOLD_GLYPH_ATLAS}
  ${PROJECT_SOURCE_DIR}/tools/web/page/sw.js
  ${PROJECT_SOURCE_DIR}/src/platform/store/idb_store_web.js ${PROJECT_SOURCE_DIR}/src/platform/audio/web_audio_web.js)
