# Included before project(): when the compiler a build asks for is not installed, one error naming
# its Debian package, instead of the several that project() would give.
if(CAMPSPAWN_FUZZ)
  set(compiler clang++)
  if(CMAKE_CXX_COMPILER)
    set(compiler ${CMAKE_CXX_COMPILER})   # the fuzz preset's, or one given on the command line
  endif()
  set(package clang)
elseif(CMAKE_TOOLCHAIN_FILE MATCHES "Emscripten\\.cmake$")
  # The toolchain file is emscripten's own, which its package installs.
  if(NOT EXISTS "${CMAKE_TOOLCHAIN_FILE}")
    message(FATAL_ERROR "This build needs emscripten: apt-get install emscripten")
  endif()
  return()
elseif(CMAKE_TOOLCHAIN_FILE MATCHES "mingw-w64\\.cmake$")
  set(compiler x86_64-w64-mingw32-g++-win32)   # the name cmake/mingw-w64.cmake uses
  set(package g++-mingw-w64-x86-64-win32)
else()
  return()
endif()
find_program(CAMPSPAWN_REQUIRED_COMPILER ${compiler})
if(NOT CAMPSPAWN_REQUIRED_COMPILER)
  message(FATAL_ERROR "This build needs ${compiler}: apt-get install ${package}")
endif()
