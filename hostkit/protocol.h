// The host's side of the native protocol: nativeInit, the pushes and nativeCall checked against
// the catalogue and decoded by slot kind, the host's answer written where the plug-in reads it,
// and scriptWait checked. Every fault is one line handed to the host.
//
// The faults: a native or wait off the script fiber, a push outside a native, a native begun
// before the last one was called, a wait inside a native, an unknown hash, a wrong slot count,
// a 32-bit slot with its high bytes set, a null name, handle pointer or speech request, a
// request whose voice is not an empty string or whose unused bytes are not zero, and a native
// naming a ped the host has deleted. Beyond the checks, one rule of the game every host keeps:
// a handle the plug-in hands over by address (deletePed's) is cleared once the host has answered.
//
// Portable C++ with no dependencies beyond the catalogue.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>

#include "natives.h"

struct HINSTANCE__;

namespace hostkit {

// A speech request as the host reads its kSpeechRequestBytes: the line at 0, the voice at 8,
// the variation in the low 4 bytes at 16.
struct SpeechRequestView {
    const char* line = nullptr;
    const char* voice = nullptr;
    std::int32_t variation = 0;
};

// One native as the host received it. A slot count short of the catalogue's is padded with
// zeros, so a host can decode every slot of a known native.
struct Call {
    std::uint64_t hash = 0;
    const NativeInfo* info = nullptr;  // nullptr: a hash the catalogue does not know
    std::array<std::uint64_t, kMaxSlots> slots{};
    std::size_t pushed = 0;            // slots the plug-in pushed

    Native id() const { return info->id; }
    const char* name() const { return info != nullptr ? info->name : "unknown native"; }

    std::uint32_t u32(std::size_t slot) const { return static_cast<std::uint32_t>(slots[slot]); }
    std::int32_t i32(std::size_t slot) const { return static_cast<std::int32_t>(u32(slot)); }
    float f32(std::size_t slot) const;
    const char* text(std::size_t slot) const { return pointer<const char>(slot); }
    std::uint32_t* handlePointer(std::size_t slot) const { return pointer<std::uint32_t>(slot); }
    SpeechRequestView speech(std::size_t slot) const;

    template <class T>
    T* pointer(std::size_t slot) const
    {
        return reinterpret_cast<T*>(static_cast<std::uintptr_t>(slots[slot]));
    }
};

// What a host answers.
struct Answer {
    enum class Kind { None, Word, Position };
    Kind kind = Kind::None;
    std::uint32_t word = 0;
    float x = 0, y = 0, z = 0;

    static Answer none() { return {}; }
    static Answer of(std::uint32_t value) { return {Kind::Word, value, 0, 0, 0}; }
    static Answer ofInt(std::int32_t value) { return of(static_cast<std::uint32_t>(value)); }
    static Answer ofFloat(float value) { return of(std::bit_cast<std::uint32_t>(value)); }
    static Answer ofFlag(bool value) { return of(value ? 1u : 0u); }
    static Answer at(float x, float y, float z) { return {Kind::Position, 0, x, y, z}; }
};

// What a host supplies: its answers and where its faults go.
class Host {
public:
    virtual ~Host() = default;
    // A call of a catalogued native, its slots checked (faults already reported) and every
    // pointer slot non-null.
    virtual Answer answer(const Call& call) = 0;
    // A call of a hash the catalogue does not know, after its fault.
    virtual Answer unknown(const Call&) { return Answer::none(); }
    // A scriptWait, after its checks.
    virtual void onWait(unsigned long /*milliseconds*/) {}
    // One line naming the fault.
    virtual void fault(const std::string& what) = 0;
    // True when the ped of `handle` has been deleted and no living ped has the handle.
    virtual bool isDeletedPed(std::uint32_t /*handle*/) const { return false; }
    // A plug-in registered or unregistered its script.
    virtual void onRegister(HINSTANCE__* /*module*/) {}
    virtual void onUnregister(HINSTANCE__* /*module*/) {}
};

namespace detail {

// What the inline path of a native needs of its catalogue row, by row (the last row stands for
// an unknown hash).
struct FastRow {
    // The slot count of a native whose slots hold only values, which the inline path answers
    // once that many were pushed; kChecked for one with pointer or handle slots, or an unknown
    // hash, which every call checks one by one.
    std::uint32_t plainSlots;
    // Per slot, the high 4 bytes of a 32-bit slot: what of a pushed value must be zero.
    std::array<std::uint64_t, kMaxSlots> highMask;
};

inline constexpr std::uint32_t kChecked = 0xFFFFFFFFu;

inline constexpr auto kFastRows = [] {
    std::array<FastRow, kNatives.size() + 1> rows{};
    for (std::size_t n = 0; n < kNatives.size(); ++n) {
        const SlotMasks masks = kSlotMasks[n];
        rows[n].plainSlots = masks.special == 0 ? static_cast<std::uint32_t>(kNatives[n].slots.size()) : kChecked;
        for (std::size_t i = 0; i < kMaxSlots; ++i)
            rows[n].highMask[i] = (masks.wide >> i & 1u) != 0 ? 0xFFFFFFFF00000000ull : 0;
    }
    rows[kNatives.size()].plainSlots = kChecked;
    return rows;
}();

}  // namespace detail

// Every native passes through init, push and call, so their common case is inline and a few
// tests long: a known native of value slots only, begun and called on the script fiber, with
// its slot count pushed and no high bytes set, goes straight to the host. Anything else takes
// the checked path, which reports each fault.
class Protocol {
public:
    void init(Host& host, std::uint64_t hash, bool onScriptFiber)
    {
        if (!onScriptFiber || pushed_ < kClosed) [[unlikely]]
            initFaults(host, onScriptFiber);
        const NativeInfo* const info = findNative(hash);
        call_.hash = hash;
        call_.info = info;
        row_ = &detail::kFastRows[info != nullptr ? static_cast<std::size_t>(info->id) : kNatives.size()];
        pushed_ = 0;
        high_ = 0;
    }
    // The slot is kept, and the high bytes of a 32-bit slot gathered for the call's check.
    void push(Host& host, std::uint64_t value)
    {
        if (!tryPush(value)) [[unlikely]]
            pushPastTheSlots(host);
    }
    // The common case of push, which needs no host: false for a push outside a native or past
    // the most slots any native takes, which push() then reports or counts.
    bool tryPush(std::uint64_t value)
    {
        const std::uint32_t at = pushed_;
        if (at >= kMaxSlots) [[unlikely]]
            return false;
        call_.slots[at] = value;
        high_ |= value & row_->highMask[at];
        pushed_ = at + 1;
        return true;
    }
    // Checks and decodes the call, has the host answer it and returns the result for the plug-in.
    unsigned long long* call(Host& host, bool onScriptFiber)
    {
        if (pushed_ == row_->plainSlots && high_ == 0 && onScriptFiber) [[likely]] {
            call_.pushed = pushed_;
            pushed_ = kClosed;
            return write(host.answer(call_), true);
        }
        return checkedCall(host, onScriptFiber);
    }
    // Checks a scriptWait and tells the host; the caller then yields.
    void wait(Host& host, unsigned long milliseconds, bool onScriptFiber);

    // With fresh results each call's result lives in its own heap block, freed at the next call
    // or wait: a plug-in that keeps the pointer reads freed memory, which the sanitizers report.
    // Otherwise one buffer serves every call, with no allocation.
    void setFreshResults(bool fresh) { freshResults_ = fresh; }

    const Call& lastCall() const { return call_; }

private:
    // Fills every byte of a result that no correct reader looks at.
    static constexpr unsigned long long kGarbage = 0xA5A5A5A5A5A5A5A5ull;
    static constexpr unsigned long long kGarbageHigh = kGarbage & ~0xFFFFFFFFull;
    // pushed_ while no native is begun: past any slot count, so a push or call goes the slow way.
    static constexpr std::uint32_t kClosed = 0x80000000u;

    void initFaults(Host& host, bool onScriptFiber);
    void pushPastTheSlots(Host& host);
    unsigned long long* checkedCall(Host& host, bool onScriptFiber);
    // Reports every fault of the call; false when a pointer slot the host reads is null.
    bool check(Host& host);
    void checkRequest(Host& host, std::size_t slot);
    unsigned long long* freshResult();

    // The answer where the plug-in reads it, every byte it does not read garbage (all ones for
    // an unknown native).
    unsigned long long* write(const Answer& answer, bool known)
    {
        unsigned long long* const result = freshResults_ ? freshResult() : result_.data();
        const unsigned long long fill = known ? kGarbage : ~0ull;
        result[0] = result[1] = result[2] = result[3] = fill;
        if (answer.kind == Answer::Kind::Word) {
            result[0] = kGarbageHigh | answer.word;
        } else if (answer.kind == Answer::Kind::Position) {
            result[0] = kGarbageHigh | std::bit_cast<std::uint32_t>(answer.x);
            result[1] = kGarbageHigh | std::bit_cast<std::uint32_t>(answer.y);
            result[2] = kGarbageHigh | std::bit_cast<std::uint32_t>(answer.z);
        }
        return result;
    }

    Call call_;
    std::uint32_t pushed_ = kClosed;               // slots pushed for the native begun
    const detail::FastRow* row_ = &detail::kFastRows.back();
    std::uint64_t high_ = 0;                       // the high bytes of its 32-bit slots, or-ed
    bool freshResults_ = false;
    std::array<unsigned long long, 4> result_{};
    std::unique_ptr<unsigned long long[]> fresh_;
    std::size_t textBytesRead_ = 0;  // kept, so reading the names cannot be optimised away
};

}  // namespace hostkit
