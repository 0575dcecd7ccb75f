// Compiled by the hook-name check with a compiler that decorates names as the hook's own
// compiler does: every hook function is called once, so each appears as an import.
#include "host/script_hook.h"

void callEveryHookFunction()
{
    scriptRegister(nullptr, nullptr);
    scriptUnregister(nullptr);
    scriptWait(0);
    nativeInit(0);
    nativePush64(0);
    nativeCall();
}
