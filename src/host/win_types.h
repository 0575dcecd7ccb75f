// The few Windows types the library entry and the script hook binding use.
// Windows builds take them from <windows.h>; where no such header exists (Linux, and the check
// that derives the hook's decorated names with a Windows-targeting compiler but no Windows
// headers, which defines CAMPSPAWN_NO_WINDOWS_H), they are declared here with the same shapes:
// HINSTANCE is a pointer to an incomplete struct, which fixes the decorated names of the hook
// functions that take it.
#pragma once

#if defined(_WIN32) && !defined(CAMPSPAWN_NO_WINDOWS_H)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using DWORD = unsigned int;  // 32 bits wherever we build
using BOOL = int;
using LPVOID = void*;
using ULONGLONG = unsigned long long;

#if !defined(_WIN32)
#define WINAPI
#endif
#define TRUE 1

// Milliseconds since an arbitrary start, from the monotonic clock.
ULONGLONG GetTickCount64();
#endif
