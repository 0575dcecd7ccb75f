# Cross-build for 64-bit Windows with Debian's MinGW-w64, win32 threading model: the plug-in starts
# no thread, and the posix model's statically linked thread library would add thread-manipulation
# imports (SuspendThread, GetThreadContext, ...) to every plug-in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CAMPSPAWN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CAMPSPAWN_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${CAMPSPAWN_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${CAMPSPAWN_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${CAMPSPAWN_MINGW_TRIPLE}-dlltool)
set(CMAKE_OBJDUMP ${CAMPSPAWN_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${CAMPSPAWN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
