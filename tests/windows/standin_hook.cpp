// A stand-in for the game's script hook DLL: the six functions under the hook's decorated names
// (mapped by standin_hook.def), each forwarding to the table the test host installed.
#include "standin_hook.h"

#include <cstdlib>

namespace {

const StandinHookTable* g_table = nullptr;

const StandinHookTable& table()
{
    // A plug-in calling in before the host has installed its table is a broken test set-up.
    if (g_table == nullptr)
        std::abort();
    return *g_table;
}

}  // namespace

extern "C" {

void standinInstall(const StandinHookTable* installed) { g_table = installed; }

void standinScriptRegister(HINSTANCE__* module, void (*entry)()) { table().scriptRegister(module, entry); }
void standinScriptUnregister(HINSTANCE__* module) { table().scriptUnregister(module); }
void standinScriptWait(unsigned long milliseconds) { table().scriptWait(milliseconds); }
void standinNativeInit(unsigned long long hash) { table().nativeInit(hash); }
void standinNativePush64(unsigned long long value) { table().nativePush64(value); }
unsigned long long* standinNativeCall() { return table().nativeCall(); }

}  // extern "C"
