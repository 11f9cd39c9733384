# The browser build (emscripten, `cmake --preset web`): what the native build finds on the system
# is made here instead. Header-only libraries are Debian's own headers; Bullet and zlib are built
# from Debian's source packages by tools/web.sh into TAXI_WEB_DEPS (emscripten's "ports" download
# their sources from elsewhere and are never used).
set(TAXI_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Sources and builds of the browser build's libraries")

# Each header folder gets a link of its own under the build tree: putting /usr/include itself on
# the include path would mix glibc's headers with emscripten's libc.
set(TAXI_WEB_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
foreach(dir glm nlohmann fmt CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/web_bootstrap.sh")
  endif()
  file(MAKE_DIRECTORY ${TAXI_WEB_HEADERS})
  file(CREATE_LINK /usr/include/${dir} ${TAXI_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

function(taxi_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${ARGN})
endfunction()
taxi_web_headers(glm::glm ${TAXI_WEB_HEADERS})
taxi_web_headers(nlohmann_json::nlohmann_json ${TAXI_WEB_HEADERS})
taxi_web_headers(fmt::fmt ${TAXI_WEB_HEADERS})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
taxi_web_headers(CLI11::CLI11 ${TAXI_WEB_HEADERS})
taxi_web_headers(PkgConfig::stb ${TAXI_WEB_HEADERS}/stb)

# Bullet, used from its build tree (only the three libraries the game needs are built).
file(GLOB bullet_src LIST_DIRECTORIES true ${TAXI_WEB_DEPS}/src/bullet-[0-9]*/src)
set(bullet_lib ${TAXI_WEB_DEPS}/bullet-build/src)
if(NOT bullet_src OR NOT EXISTS ${bullet_lib}/BulletDynamics/libBulletDynamics.a)
  message(FATAL_ERROR "Bullet for the browser is not built in ${TAXI_WEB_DEPS}: run tools/web.sh --build-only")
endif()
taxi_web_headers(PkgConfig::bullet ${bullet_src})
target_link_libraries(PkgConfig::bullet INTERFACE ${bullet_lib}/BulletDynamics/libBulletDynamics.a
                      ${bullet_lib}/BulletCollision/libBulletCollision.a ${bullet_lib}/LinearMath/libLinearMath.a)

# zlib (the preference rows' CRC-32).
file(GLOB zlib_src LIST_DIRECTORIES true ${TAXI_WEB_DEPS}/src/zlib-[0-9]*)
if(NOT zlib_src OR NOT EXISTS ${TAXI_WEB_DEPS}/zlib-build/libz.a)
  message(FATAL_ERROR "zlib for the browser is not built in ${TAXI_WEB_DEPS}: run tools/web.sh --build-only")
endif()
taxi_web_headers(ZLIB::ZLIB ${zlib_src} ${TAXI_WEB_DEPS}/zlib-build)
target_link_libraries(ZLIB::ZLIB INTERFACE ${TAXI_WEB_DEPS}/zlib-build/libz.a)

# What emscripten's older C++ library lacks, under the standard header names. clang 14 still
# finds the coroutine types under std::experimental and says so at every coroutine.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/engine/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The engine throws on a missing reference and catches it at the call's boundary.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
