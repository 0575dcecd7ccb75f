// The script hook's six functions, written once for every host: the tests' recording double,
// the simulator, the soak, the fuzzer and the benchmark on Linux, and the stand-in game under
// Wine. They serve the installed Host: each native goes through the kit's Protocol to
// Host::answer, scriptWait suspends the running Script, and scriptRegister starts a Script for
// the module.
//
// Faults of registration, besides the protocol's: scriptRegister or scriptUnregister on the
// script fiber, and scriptUnregister of a module with no script registered.
#pragma once

#include <functional>

#include "hook_functions.h"
#include "protocol.h"
#include "script.h"

struct HINSTANCE__;

namespace hookkit {

// The host the hook serves from now on; nullptr: natives answer garbage and faults go nowhere.
void installHost(Host* host);
Protocol& protocol();

// The script registered for `module`, or nullptr.
Script* scriptOf(HINSTANCE__* module);
// Starts `body` as the script of `module`, as if the module had registered it: for hosts that
// run plug-in logic linked into them. A script the module had is dropped.
Script& startScript(HINSTANCE__* module, std::function<void()> body);
// Drops every script and any native half made: the hook as at start.
void resetHook();

// The six functions above as a table, for a host that hands them on (the stand-in hook DLL).
const HookFunctions& hookFunctions();

}  // namespace hookkit
