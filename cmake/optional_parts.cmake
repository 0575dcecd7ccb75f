# Looks for what the optional parts need: the tests, the benchmarks, the simulated game host and
# the fuzz target. The plug-ins and the release archive need none of it. A part switched on whose
# Debian packages are missing is left out with one warning naming them; in a build with tests,
# which exercise every part, the configure stops instead, with one error naming every package
# missing.

set(CAMPSPAWN_MISSING_PACKAGES "")    # Debian packages of the part being looked at
set(CAMPSPAWN_MISSING_FOR_TESTS "")   # and of every part a build with tests needs

# campspawn_find_package(<Debian package> <find_package arguments>...)
macro(campspawn_find_package debian name)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    list(APPEND CAMPSPAWN_MISSING_PACKAGES ${debian})
  endif()
endmacro()

# campspawn_find_program(<result variable> <Debian package> <program names>...)
macro(campspawn_find_program var debian)
  find_program(${var} NAMES ${ARGN})
  if(NOT ${var})
    list(APPEND CAMPSPAWN_MISSING_PACKAGES ${debian})
  endif()
endmacro()

# Ends the look at one part. Without tests, a part with packages missing is switched off (its
# <switch> variable set OFF) with a warning; with tests, its packages join the error's list.
macro(campspawn_end_part switch what)
  if(CAMPSPAWN_MISSING_PACKAGES)
    list(REMOVE_DUPLICATES CAMPSPAWN_MISSING_PACKAGES)
    if(BUILD_TESTING)
      list(APPEND CAMPSPAWN_MISSING_FOR_TESTS ${CAMPSPAWN_MISSING_PACKAGES})
    else()
      list(JOIN CAMPSPAWN_MISSING_PACKAGES " " packages)
      message(WARNING "Leaving out ${what}, for want of ${packages}: apt-get install ${packages}, "
                      "or configure with -D${switch}=OFF")
      set(${switch} OFF)
    endif()
    set(CAMPSPAWN_MISSING_PACKAGES "")
  endif()
endmacro()

# Headless Chromium for the pages' tests, driven by Debian's Python and Selenium.
macro(campspawn_find_browser)
  campspawn_find_program(CAMPSPAWN_CHROMIUM chromium chromium)
  campspawn_find_program(CAMPSPAWN_CHROMEDRIVER chromium-driver chromedriver)
  find_program(CAMPSPAWN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(selenium 1)
  if(CAMPSPAWN_PYTHON3)
    execute_process(COMMAND "${CAMPSPAWN_PYTHON3}" -c "import selenium" RESULT_VARIABLE selenium
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT selenium EQUAL 0)
    list(APPEND CAMPSPAWN_MISSING_PACKAGES python3-selenium)
  endif()
endmacro()

if(CAMPSPAWN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz target needs clang's libFuzzer: configure with the fuzz preset")
  endif()
  campspawn_find_package(libboost-context-dev Boost COMPONENTS context)
  # libFuzzer and the sanitizer runtimes come apart from the compiler.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer,address,undefined)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
  set(CMAKE_REQUIRED_QUIET ON)
  if(NOT CAMPSPAWN_HAVE_LIBFUZZER)
    unset(CAMPSPAWN_HAVE_LIBFUZZER CACHE)   # looked for again once installed
  endif()
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]] CAMPSPAWN_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
  if(NOT CAMPSPAWN_HAVE_LIBFUZZER)
    # Debian names the runtime after clang's major version: the one of the clang in use.
    string(REGEX MATCH "^[0-9]+" clang_major "${CMAKE_CXX_COMPILER_VERSION}")
    list(APPEND CAMPSPAWN_MISSING_PACKAGES libclang-rt-${clang_major}-dev)
  endif()
  # The fuzz build is nothing but its fuzz target: there is no part to leave out.
  list(APPEND CAMPSPAWN_MISSING_FOR_TESTS ${CAMPSPAWN_MISSING_PACKAGES})
elseif(WIN32)
  if(BUILD_TESTING)
    # The hook's decorated names are derived with a compiler of the hook's name decoration; the
    # plug-ins run under Wine; the installer description is read with an XML parser.
    # The import tables are read with llvm-readobj, whose output does not follow binutils' layout.
    campspawn_find_program(CAMPSPAWN_CLANGXX clang clang++)
    campspawn_find_program(CAMPSPAWN_LLVM_NM llvm llvm-nm)
    campspawn_find_program(CAMPSPAWN_LLVM_READOBJ llvm llvm-readobj)
    campspawn_find_program(CAMPSPAWN_WINE wine wine)
    campspawn_find_program(CAMPSPAWN_WINESERVER wine wineserver)
    campspawn_find_program(CAMPSPAWN_XMLLINT libxml2-utils xmllint)
    campspawn_end_part(BUILD_TESTING "the Windows tests")
  endif()
elseif(EMSCRIPTEN)
  # The WebAssembly module (cmake/wasm.cmake): its script fibers are its own, and nlohmann-json's
  # headers are Debian's, which the toolchain would not look for. Its tests run it under node and
  # compare it with the native simulator of the build CAMPSPAWN_NATIVE_BUILD names.
  if(CAMPSPAWN_SIM)
    find_path(CAMPSPAWN_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT CAMPSPAWN_NLOHMANN_JSON_INCLUDE)
      list(APPEND CAMPSPAWN_MISSING_PACKAGES nlohmann-json3-dev)
    endif()
    # node puts the playground page together from the module and its files.
    campspawn_find_program(CAMPSPAWN_NODE nodejs node nodejs)
    campspawn_end_part(CAMPSPAWN_SIM "the simulator's module and the playground")
  endif()
  if(BUILD_TESTING)
    campspawn_find_program(CAMPSPAWN_NODE nodejs node nodejs)
    # The playground page is tested in headless Chromium.
    campspawn_find_browser()
    campspawn_end_part(BUILD_TESTING "the module's tests")
  endif()
else()
  if(CAMPSPAWN_SIM)
    campspawn_find_package(libboost-context-dev Boost COMPONENTS context)
    campspawn_find_package(nlohmann-json3-dev nlohmann_json 3)
    campspawn_end_part(CAMPSPAWN_SIM "the simulated game host")
  endif()
  if(CAMPSPAWN_BENCHMARKS)
    campspawn_find_package(libbenchmark-dev benchmark)
    campspawn_find_package(libboost-context-dev Boost COMPONENTS context)   # the hook kit
    campspawn_end_part(CAMPSPAWN_BENCHMARKS "the benchmarks")
  endif()
  if(BUILD_TESTING)
    # The test hook runs the script on a fiber, as the real hook does.
    campspawn_find_package(libgtest-dev GTest)
    campspawn_find_package(libboost-context-dev Boost COMPONENTS context)
    if(CAMPSPAWN_SIM AND NOT CAMPSPAWN_SANITIZE)
      # The replay page is tested in headless Chromium.
      campspawn_find_browser()
    endif()
    campspawn_end_part(BUILD_TESTING "the tests")
  endif()
endif()

if(CAMPSPAWN_MISSING_FOR_TESTS)
  list(REMOVE_DUPLICATES CAMPSPAWN_MISSING_FOR_TESTS)
  list(JOIN CAMPSPAWN_MISSING_FOR_TESTS " " packages)
  if(CAMPSPAWN_FUZZ)
    set(instead "")
  else()
    set(instead " or configure with -DBUILD_TESTING=OFF")
  endif()
  message(FATAL_ERROR "This build needs Debian packages that are not installed: ${packages}. "
                      "Install them (apt-get install ${packages})${instead}.")
endif()
