// What the C++ library of Debian 12's emscripten (3.1.6, libc++ 13) lacks of C++20 and the code
// uses: std::bit_cast and std::to_chars for float. Included ahead of every file of the
// WebAssembly build (cmake/wasm.cmake); with a library that has them (Debian 13's) it adds
// nothing.
#pragma once

#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <bit>
#include <charconv>
#include <type_traits>

#include "shortest_float.h"

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

inline to_chars_result to_chars(char* first, char* last, float value) { return campspawn::shortestFloatChars(first, last, value); }

}  // namespace std

#endif
