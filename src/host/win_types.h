// The few Windows types the library entry and the script hook binding use.
// Windows builds take them from <windows.h>; on Linux no such header exists, so they are
// declared here with the same shapes (HINSTANCE is a pointer to an incomplete struct, which
// fixes the decorated names of the hook functions that take it).
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdint>

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using DWORD = std::uint32_t;
using BOOL = int;
using LPVOID = void*;
using ULONGLONG = std::uint64_t;

#define WINAPI
#define TRUE 1

// Milliseconds since an arbitrary start, from the monotonic clock.
ULONGLONG GetTickCount64();
#endif
