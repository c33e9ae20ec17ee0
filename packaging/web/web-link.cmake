# How a program links SFML for the web (scripts/make-web builds it into .buildroot/web-sfml).
# SFML's own Emscripten link options are private to its targets, so a program repeats them:
#
#   find_package(SFML 3 REQUIRED COMPONENTS Graphics Audio)   # SFML_DIR=.buildroot/web-sfml/lib/cmake/SFML
#   include(packaging/web/web-link.cmake)
#   web_link_options(fitcheck ASSETS ${CMAKE_SOURCE_DIR}/assets MOUNT /assets EXCLUDE src)
#
# The program becomes fitcheck.js, fitcheck.wasm and fitcheck.data (the files under ASSETS,
# seen by the program at MOUNT, default /assets, without the folders or files under ASSETS
# that EXCLUDE names); packaging/web/index.html loads them.

function(web_link_options target)
    cmake_parse_arguments(ARG "" "ASSETS;MOUNT" "EXCLUDE" ${ARGN})
    if(NOT ARG_MOUNT)
        set(ARG_MOUNT /assets)
    endif()
    # SFML is built with them too: without them a throw aborts the program.
    target_compile_options(${target} PRIVATE -fwasm-exceptions)
    target_link_options(${target} PRIVATE
        -fwasm-exceptions
        # The fork's Window::display() and sf::sleep hand the browser its turn by unwinding
        # the stack (Asyncify); its saved frames need more than the default 4 KB.
        -sASYNCIFY=1
        -sASYNCIFY_STACK_SIZE=65536
        # WebGL 1 through OpenGL ES 2, with client-side vertex arrays, as SFML draws.
        -sMIN_WEBGL_VERSION=1
        -sMAX_WEBGL_VERSION=1
        -sFULL_ES2=1
        -sALLOW_MEMORY_GROWTH=1
        -sSTACK_SIZE=1MB
        # main() returning ends the program, and the page hears of it (Module.onExit).
        -sEXIT_RUNTIME=1
        -sENVIRONMENT=web)
    if(ARG_ASSETS)
        # "SHELL:" keeps CMake from merging repeated --preload-file options into one.
        target_link_options(${target} PRIVATE "SHELL:--preload-file ${ARG_ASSETS}@${ARG_MOUNT}")
        # Relink when an asset changes.
        file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${ARG_ASSETS}/*")
        foreach(excluded IN LISTS ARG_EXCLUDE)
            # The packager matches the whole path of each file and folder.
            target_link_options(${target} PRIVATE "SHELL:--exclude-file ${ARG_ASSETS}/${excluded}")
            list(FILTER assets EXCLUDE REGEX "^${ARG_ASSETS}/${excluded}(/|$)")
        endforeach()
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
    endif()
endfunction()
