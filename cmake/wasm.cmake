# The WebAssembly build (the wasm preset), with Debian's emscripten and its CMake toolchain: the
# simulator with the plug-in logic linked in, as one module for every variant, run under node by
# the tests and, later, in a browser (wasm/). Included by CMakeLists.txt when the toolchain is
# emscripten's.

# The simulator reports bad input by C++ exceptions: catching them is off unless asked for, at
# compile and link alike. Emscripten 3.1.6 cannot transform WebAssembly's own exceptions with
# asyncify (script fibers, hookkit/script_wasm.cpp), so these are its JavaScript-based ones.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What the C++ library of Debian 12's emscripten lacks, supplied ahead of every file.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/wasm/library_gaps.h")

# The toolchain confines the search for packages to emscripten's own files. nlohmann-json is
# headers only: Debian's are used, from a folder that holds them alone, so that no other header
# of the system's can stand in for one of emscripten's.
if(CAMPSPAWN_NLOHMANN_JSON_INCLUDE)
  set(headers "${PROJECT_BINARY_DIR}/wasm-include")
  file(MAKE_DIRECTORY "${headers}")
  file(CREATE_LINK "${CAMPSPAWN_NLOHMANN_JSON_INCLUDE}/nlohmann" "${headers}/nlohmann" SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${headers}")
endif()

# The C stack of the program's own thread; emscripten's default fell from 5 MB to 64 KB in 3.1.27,
# and renamed the setting.
if(EMSCRIPTEN_VERSION VERSION_LESS 3.1.25)
  set(CAMPSPAWN_WASM_STACK -sTOTAL_STACK=5MB)
else()
  set(CAMPSPAWN_WASM_STACK -sSTACK_SIZE=5MB)
endif()

# campspawn_wasm_module(<target> <factory>): links the executable <target> as a module that the
# JavaScript runner (wasm/runner.js) instantiates afresh for each run, through the function
# <factory> its .js file defines: its main is not run on instantiation and may be run once, it
# exits as a process does (flushing its output, running its destructors), and its files are
# emscripten's, of which node's may be mounted (NODEFS). The module must not end node's process
# nor take node's handlers of errors.
function(campspawn_wasm_module target factory)
  target_link_options(${target} PRIVATE
    -O2
    -sMODULARIZE=1 -sEXPORT_NAME=${factory}
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
    "-sEXPORTED_RUNTIME_METHODS=[FS,callMain,ccall]"
    -sFORCE_FILESYSTEM=1 -lnodefs.js
    -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0
    -sALLOW_MEMORY_GROWTH=1
    ${CAMPSPAWN_WASM_STACK})
endfunction()

# The tests hold the module and the playground to the native programs of another build: by
# default build/default, which scripts/test.sh builds first.
set(CAMPSPAWN_NATIVE_SIM "${PROJECT_SOURCE_DIR}/build/default/dist/linux/campspawn-sim"
  CACHE FILEPATH "The native simulator the module's tests compare it with")
set(CAMPSPAWN_NATIVE_SOAKS "${PROJECT_SOURCE_DIR}/build/default/sim"
  CACHE PATH "The folder of the native soak programs the module's tests compare it with")
