# How a program links SFML for the web (scripts/make-web builds it into .buildroot/web-sfml).
# SFML's own Emscripten link options are private to its targets, so a program repeats them:
#
#   find_package(SFML 3 REQUIRED COMPONENTS Graphics Audio)   # SFML_DIR=.buildroot/web-sfml/lib/cmake/SFML
#   include(packaging/web/web-link.cmake)
#   web_link_options(fitcheck)
#   web_preload(fitcheck ${CMAKE_SOURCE_DIR}/assets/ui /assets/ui)
#
# The program becomes fitcheck.js, fitcheck.wasm and fitcheck.data (the preloaded files,
# each folder seen by the program where it is mounted); packaging/web/index.html loads them.

function(web_link_options target)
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
endfunction()

# The files of FOLDER in the program's data file, seen by the program at MOUNT; relinked
# when one changes. DEPENDS names the target that makes them, when the build does.
function(web_preload target folder mount)
    cmake_parse_arguments(ARG "" "DEPENDS" "" ${ARGN})
    # "SHELL:" keeps CMake from merging repeated --preload-file options into one.
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${folder}@${mount}")
    if(ARG_DEPENDS)
        add_dependencies(${target} ${ARG_DEPENDS})
    else()
        file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
    endif()
endfunction()
