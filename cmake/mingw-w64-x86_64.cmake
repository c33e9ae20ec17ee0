# Cross-building Fit Check for 64-bit Windows with Debian's MinGW-w64, posix thread
# model (SFML needs std::thread and std::mutex):
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
# scripts/make-windows uses it for SFML and for the game.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FITCHECK_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER ${FITCHECK_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER ${FITCHECK_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${FITCHECK_MINGW_TRIPLE}-windres REQUIRED)

# Headers, libraries and CMake packages only from the MinGW tree (and from where SFML_DIR
# points); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${FITCHECK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries its C and C++ runtime and winpthread, so it needs no DLL that
# Windows itself lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
