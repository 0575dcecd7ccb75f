// invokeNative: the one routine that performs a native through the script hook, and the
// conversions between plug-in values and the hook's 64-bit slots.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/script_hook.h"

// A native's result as the hook leaves it: a 32-bit result is its first 4 bytes, a position its
// first 24. The pointer is read at once and never kept past the next native call or wait.
using NativeResult = const unsigned long long*;

// Performs one native: init with the hash, one push per slot in order, then the call. The slots
// go straight from registers to the pushes: packing them into an array first costs a stall per
// native when the processor cannot forward the packed stores to the loads.
template <class... Slots>
inline NativeResult invokeNative(std::uint64_t hash, Slots... slots)
{
    static_assert((std::is_same_v<Slots, std::uint64_t> && ...), "every slot is a 64-bit value from slot*()");
    nativeInit(hash);
    (nativePush64(slots), ...);
    return nativeCall();
}

// 32-bit values go in the low 4 bytes of a slot whose high 4 bytes are zero.
constexpr std::uint64_t slotU32(std::uint32_t value) { return value; }
constexpr std::uint64_t slotI32(std::int32_t value) { return static_cast<std::uint32_t>(value); }
// Floats go by their IEEE-754 bits, likewise in the low 4 bytes.
constexpr std::uint64_t slotF32(float value) { return std::bit_cast<std::uint32_t>(value); }
// Pointers are passed whole; what they point to must live until the call returns.
inline std::uint64_t slotPtr(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// A 32-bit result is exactly the first 4 bytes; the high bytes of the slot are not ours to read.
inline std::uint32_t resultU32(NativeResult result)
{
    std::uint32_t value;
    std::memcpy(&value, result, sizeof value);
    return value;
}
inline std::int32_t resultI32(NativeResult result) { return static_cast<std::int32_t>(resultU32(result)); }
inline float resultF32(NativeResult result) { return std::bit_cast<float>(resultU32(result)); }
