// Library entry and script loop. DllMain runs on the loader's thread and only registers or
// unregisters the script; it calls no native and touches no plug-in state.
#include <chrono>
#include <cstdlib>

#include "host/script_hook.h"
#include "host/win_types.h"
#include "plugin/plugin.h"

#if defined(_WIN32)
#define CAMPSPAWN_ENTRY
#else
#define CAMPSPAWN_ENTRY __attribute__((visibility("default")))

ULONGLONG GetTickCount64()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}
#endif

namespace {

constexpr DWORD kProcessDetach = 0;
constexpr DWORD kProcessAttach = 1;

}  // namespace

void scriptMain()
{
    // Nothing draws from this generator; every random choice is the host's.
    std::srand(static_cast<unsigned>(GetTickCount64()));
    for (;;) {
        ambushTick();
        scriptWait(0);
    }
}

extern "C" CAMPSPAWN_ENTRY BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == kProcessAttach)
        scriptRegister(module, scriptMain);
    else if (reason == kProcessDetach)
        scriptUnregister(module);
    return TRUE;
}
