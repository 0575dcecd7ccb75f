// The script hook's six functions as a table of pointers: how a hook is handed across a DLL
// boundary, or to code that drives any hook the same way. Dependency-free.
#pragma once

struct HINSTANCE__;

namespace hookkit {

struct HookFunctions {
    void (*scriptRegister)(HINSTANCE__* module, void (*entry)());
    void (*scriptUnregister)(HINSTANCE__* module);
    void (*scriptWait)(unsigned long milliseconds);
    void (*nativeInit)(unsigned long long hash);
    void (*nativePush64)(unsigned long long value);
    unsigned long long* (*nativeCall)();
};

}  // namespace hookkit
