// What the command line does differently where it runs. Natively it loads the variant's library
// from beside the program and asks the system whether a stream is a terminal
// (platform_native.cpp). In the WebAssembly module the plug-in is linked in and each instance runs
// one variant, and the JavaScript that runs the module says what its streams are
// (platform_wasm.cpp).
#pragma once

#include <string>

#include "engine/simulation.h"

// Points `options` at the plug-in of the variant. False, with *error (one line), when this
// program cannot run that variant.
bool choosePlugin(int variantHours, SimOptions& options, std::string* error);

// Whether the file descriptor is a terminal: the progress display and the plain text of
// --help scenario are for one.
bool isTerminal(int fd);
