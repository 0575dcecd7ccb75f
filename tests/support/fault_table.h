// The protocol faults a plug-in can commit against the script hook, as one table of faulty call
// sequences with the exact fault lines each must give. Run against the kit's hook by the Linux
// tests and through the stand-in hook DLL by the Windows stand-in host, so both hosts are held
// to one judgement.
//
// Portable C++ with no dependencies beyond the recording hook.
#pragma once

#include <string>
#include <vector>

#include "hookkit/hook_functions.h"

struct FaultCase {
    const char* name;
    bool onScriptFiber;                                 // the body runs as the script, else on the host's side
    void (*body)(const hookkit::HookFunctions& hook);  // the faulty calls, made through `hook`
    std::vector<std::string> faults;                    // every fault line the host reports, in order
};

const std::vector<FaultCase>& faultTable();

// Runs the case's body through `hook` against a fresh recording hook, whose world holds a
// deleted ped 5, and returns the faults reported.
std::vector<std::string> runFaultCase(const FaultCase& faultCase, const hookkit::HookFunctions& hook);
