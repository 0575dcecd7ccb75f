# The fuzz build's compiler: clang, whose libFuzzer drives the fuzz target.
find_program(CAMPSPAWN_CLANG_CXX NAMES clang++ clang++-14)
if(NOT CAMPSPAWN_CLANG_CXX)
  message(FATAL_ERROR "The fuzz build needs clang++: apt-get install clang")
endif()
set(CMAKE_CXX_COMPILER ${CAMPSPAWN_CLANG_CXX})
