# The browser build, through emcmake with Debian's emscripten (scripts/web.sh). The libraries
# come from scripts/web.sh's cache, found through CMAKE_PREFIX_PATH; none of emscripten's own
# ports is used, since those download on demand.
set(QM_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(QM_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(QM_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(QM_WEB_OUTPUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page, its script, module and data go")

# Headers this compiler's C++ library lacks; searched before its own.
include_directories(BEFORE SYSTEM "${QM_WEB_DIR}/include")
# The services' threads do their work on the main loop here (see platform/worker_thread.hpp).
add_compile_definitions(QM_NO_THREADS)
# WebAssembly's own exceptions: no JavaScript trampoline round every call that may throw, a
# smaller and quicker module (browsers from 2021-22 on).
add_compile_options(-fwasm-exceptions)
# Its clang finds the coroutine types through std::experimental (all this library has) and
# says so at every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# The page: our index.html beside the script, the module and the data file of the page's copy
# of assets/ (its effects as Ogg Vorbis), each also Brotli-compressed and gzipped for a server that
# sends them so (web/compress.sh, web/serve.py); the sounds and most pictures in a file of their
# own that the page fetches after its first frame.
function(qm_web_page target)
  set(assets "${CMAKE_BINARY_DIR}/page-assets")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  add_custom_command(OUTPUT "${assets}.stamp"
    COMMAND bash "${QM_WEB_DIR}/stage_assets.sh" "${CMAKE_SOURCE_DIR}/assets" "${assets}" "${assets}-later"
    COMMAND ${CMAKE_COMMAND} -E touch "${assets}.stamp"
    DEPENDS ${asset_files} "${QM_WEB_DIR}/stage_assets.sh"
    COMMENT "Staging the page's assets")
  add_custom_target(${target}_assets DEPENDS "${assets}.stamp")
  add_dependencies(${target} ${target}_assets)
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src/app/web_app.cpp")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${QM_WEB_OUTPUT}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sEXIT_RUNTIME=0
    -sENVIRONMENT=web
    # the canvas keeps its pixels between frames (WebGL's preserveDrawingBuffer, which this
    # setting turns on), so a frame draws only what changed onto it
    -sGL_TESTING=1
    # what SDL2's audio calls from its JavaScript, which only emscripten's own SDL port pulls in
    # (a file, since CMake cannot pass a '$' through to the command line here)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${QM_WEB_DIR}/sdl2_audio_js.json"
    # the store's folder kept in IndexedDB
    -lidbfs.js
    "SHELL:--pre-js ${QM_WEB_DIR}/store_pre.js"
    "SHELL:--pre-js ${QM_WEB_DIR}/later_pre.js"
    "SHELL:--preload-file ${assets}@/assets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${QM_WEB_DIR}/index.html" "${QM_WEB_DIR}/store_pre.js" "${QM_WEB_DIR}/later_pre.js" "${QM_WEB_DIR}/pack_later.py"
    "${QM_WEB_DIR}/start.js" "${QM_WEB_DIR}/manifest.webmanifest" "${QM_WEB_DIR}/service_worker.js"
    "${QM_WEB_DIR}/offline.py" "${QM_WEB_DIR}/icons/icon-192.png" "${QM_WEB_DIR}/icons/icon-512.png"
    "${QM_WEB_DIR}/icons/icon-maskable-512.png" "${assets}.stamp")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${QM_WEB_DIR}/index.html" "${QM_WEB_OUTPUT}/index.html"
    COMMAND python3 "${QM_WEB_DIR}/pack_later.py" "${assets}-later" "${QM_WEB_OUTPUT}/quillmere-later.data"
    # installable and offline: the manifest with the art tool's icons, and the service worker
    # that lists every file above by its content (web/offline.py)
    COMMAND ${CMAKE_COMMAND} -E copy "${QM_WEB_DIR}/start.js" "${QM_WEB_DIR}/manifest.webmanifest" "${QM_WEB_OUTPUT}/"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${QM_WEB_DIR}/icons" "${QM_WEB_OUTPUT}/icons"
    COMMAND python3 "${QM_WEB_DIR}/offline.py" "${QM_WEB_OUTPUT}"
    COMMAND bash "${QM_WEB_DIR}/compress.sh" "${QM_WEB_OUTPUT}")
endfunction()

# The libraries are static here, and their packages name only the -static targets.
function(qm_web_static_aliases)
  foreach(lib SDL2_ttf SDL2_mixer SDL2_image)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
      add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
    endif()
  endforeach()
endfunction()
