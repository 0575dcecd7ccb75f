// The stand-in script hook DLL's one plain entry for the test host: the host installs the six
// functions the DLL forwards to, so all test state lives in the host and only C function
// pointers cross the DLL boundary.
#pragma once

struct HINSTANCE__;

struct StandinHookTable {
    void (*scriptRegister)(HINSTANCE__* module, void (*entry)());
    void (*scriptUnregister)(HINSTANCE__* module);
    void (*scriptWait)(unsigned long milliseconds);
    void (*nativeInit)(unsigned long long hash);
    void (*nativePush64)(unsigned long long value);
    unsigned long long* (*nativeCall)();
};

// Exported by name; the table must outlive every call into the DLL.
using StandinInstallFn = void (*)(const StandinHookTable* table);
