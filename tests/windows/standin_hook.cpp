// A stand-in for the game's script hook DLL: the six functions under the hook's decorated names
// (mapped by standin_hook.def), each forwarding to the hook the test host installed.
#include "standin_hook.h"

#include <cstdlib>

namespace {

const hookkit::HookFunctions* g_hook = nullptr;

const hookkit::HookFunctions& hook()
{
    // A plug-in calling in before the host has installed its hook is a broken test set-up.
    if (g_hook == nullptr)
        std::abort();
    return *g_hook;
}

}  // namespace

extern "C" {

void standinScriptRegister(HINSTANCE__* module, void (*entry)()) { hook().scriptRegister(module, entry); }
void standinScriptUnregister(HINSTANCE__* module) { hook().scriptUnregister(module); }
void standinScriptWait(unsigned long milliseconds) { hook().scriptWait(milliseconds); }
void standinNativeInit(unsigned long long hash) { hook().nativeInit(hash); }
void standinNativePush64(unsigned long long value) { hook().nativePush64(value); }
unsigned long long* standinNativeCall() { return hook().nativeCall(); }

void standinInstall(const hookkit::HookFunctions* installed) { g_hook = installed; }

const hookkit::HookFunctions* standinExports()
{
    static constexpr hookkit::HookFunctions exports = {standinScriptRegister, standinScriptUnregister,
                                                       standinScriptWait,     standinNativeInit,
                                                       standinNativePush64,   standinNativeCall};
    return &exports;
}

}  // extern "C"
