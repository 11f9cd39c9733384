# The browser build's page: taxi.js, taxi.wasm and taxi.data (the content) beside index.html in
# build/web/site, which tools/web.sh serves.
set(TAXI_SITE ${CMAKE_BINARY_DIR}/site)
target_link_libraries(taxi PRIVATE taxi_web)
set_target_properties(taxi PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TAXI_SITE})
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(taxi PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_taxi_dump,_taxi_run,_taxi_autopilot,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  # The font sits where the desktop finds it (engine/window/gl_font.cpp).
  "SHELL:--preload-file ${font}@${font}")
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET taxi APPEND PROPERTY LINK_DEPENDS ${content_files})
foreach(f index.html query.js page.js manifest.json icon.svg)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${f} ${TAXI_SITE}/${f} COPYONLY)
endforeach()
