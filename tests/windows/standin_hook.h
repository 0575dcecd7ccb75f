// The stand-in script hook DLL's plain entries for the test host. The host installs the hook it
// serves (the hook kit's six functions), to which the DLL's six exports forward, so all test
// state lives in the host and only C function pointers cross the DLL boundary. The DLL also hands
// out its six exports as a table, so the host can call the hook as a plug-in does.
#pragma once

#include "hookkit/hook_functions.h"

// Exported by name; the table must outlive every call into the DLL.
using StandinInstallFn = void (*)(const hookkit::HookFunctions* hook);
// Exported by name: the DLL's own six functions, those the hook's decorated names map to.
using StandinExportsFn = const hookkit::HookFunctions* (*)();
