# Builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
# Qt, libjpeg-turbo and the program alike, so that all three agree on the
# C++ runtime and its threads (the -posix compilers use winpthreads, which
# std::thread and Qt's threads both need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PICTUREDEMO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PICTUREDEMO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PICTUREDEMO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PICTUREDEMO_MINGW}-windres)
set(CMAKE_ASM_NASM_OBJECT_FORMAT win64)

# Libraries and headers come from MinGW's own root and from the prefixes
# the build is given (CMAKE_PREFIX_PATH), never from this Linux machine's;
# programs (moc, ninja, nasm) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${PICTUREDEMO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
