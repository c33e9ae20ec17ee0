# Toolchain for the web build: Emscripten's own, and SFML for the web that scripts/make-web
# builds under .buildroot/web-sfml. Inside the web root:
#
#   cmake -S . -B build/web -G Ninja --toolchain packaging/web/toolchain.cmake -DCMAKE_BUILD_TYPE=Release
#
# then find_package(SFML 3 ...) finds the static web build, and packaging/web/web-link.cmake
# adds the link options a program needs.

if(DEFINED ENV{EMSCRIPTEN_ROOT})
    set(_web_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
else()
    set(_web_emscripten_root /usr/share/emscripten) # Debian's emscripten package
endif()
include("${_web_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

# Emscripten's toolchain looks for packages only inside its sysroot; SFML and the libraries
# it was built with (freetype, ogg, vorbis, FLAC) are installed beside the repo instead.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
get_filename_component(_web_repo "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
list(APPEND CMAKE_PREFIX_PATH "${_web_repo}/.buildroot/web-sfml")
set(SFML_DIR "${_web_repo}/.buildroot/web-sfml/lib/cmake/SFML" CACHE PATH "SFML built for the web")
set(SFML_STATIC_LIBRARIES ON CACHE BOOL "SFML for the web is static only")
