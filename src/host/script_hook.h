// The script hook's six functions, declared by us with the exact signatures the hook exports.
// The hook is a C++ library and exports them under their decorated C++ names, so the
// parameter types here are part of the binding: `unsigned long` for the wait must stay as it is.
//
// Two implementations exist at link time: the real hook (bound by name) and the test doubles
// and simulated host, which define these functions themselves. Nothing under src/ can tell.
#pragma once

#include "host/win_types.h"

#if defined(_WIN32) && defined(__GNUC__)
// MinGW decorates C++ names differently from the hook's compiler; bind the hook's names directly.
#define CAMPSPAWN_HOOK_NAME(decorated) __asm__("\"" decorated "\"")
#else
#define CAMPSPAWN_HOOK_NAME(decorated)
#endif

#if defined(_MSC_VER)
// A compiler with the hook's own decoration imports the functions from the hook's DLL.
#define CAMPSPAWN_HOOK_IMPORT __declspec(dllimport)
#else
#define CAMPSPAWN_HOOK_IMPORT
#endif

// Registers `entry` as the module's script; the hook runs it on its script fiber.
CAMPSPAWN_HOOK_IMPORT void scriptRegister(HINSTANCE module, void (*entry)())
    CAMPSPAWN_HOOK_NAME("?scriptRegister@@YAXPEAUHINSTANCE__@@P6AXXZ@Z");
// Stops running the module's script.
CAMPSPAWN_HOOK_IMPORT void scriptUnregister(HINSTANCE module)
    CAMPSPAWN_HOOK_NAME("?scriptUnregister@@YAXPEAUHINSTANCE__@@@Z");
// Yields to the game: 0 returns on the next frame, n after n milliseconds, the game running meanwhile.
CAMPSPAWN_HOOK_IMPORT void scriptWait(unsigned long milliseconds) CAMPSPAWN_HOOK_NAME("?scriptWait@@YAXK@Z");
// Starts a native call by hash.
CAMPSPAWN_HOOK_IMPORT void nativeInit(unsigned long long hash) CAMPSPAWN_HOOK_NAME("?nativeInit@@YAX_K@Z");
// Pushes the next 64-bit argument slot.
CAMPSPAWN_HOOK_IMPORT void nativePush64(unsigned long long value) CAMPSPAWN_HOOK_NAME("?nativePush64@@YAX_K@Z");
// Performs the call; returns a pointer to the result, valid until the next call or wait.
CAMPSPAWN_HOOK_IMPORT unsigned long long* nativeCall() CAMPSPAWN_HOOK_NAME("?nativeCall@@YAPEA_KXZ");
