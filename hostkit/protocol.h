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
    static Answer ofFloat(float value);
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

class Protocol {
public:
    void init(Host& host, std::uint64_t hash, bool onScriptFiber);
    // On every slot's path, so inline: the slot is kept, and the high bytes of a 32-bit slot
    // gathered for the call's check.
    void push(Host& host, std::uint64_t value)
    {
        if (!pending_) [[unlikely]]
            pushOutsideCall(host);
        if (call_.pushed < kMaxSlots) [[likely]] {
            call_.slots[call_.pushed] = value;
            high_ |= (wide_ >> call_.pushed & 1u) != 0 ? value >> 32 : 0;
        }
        ++call_.pushed;
    }
    // Checks and decodes the call, has the host answer it and returns the result for the plug-in.
    unsigned long long* call(Host& host, bool onScriptFiber);
    // Checks a scriptWait and tells the host; the caller then yields.
    void wait(Host& host, unsigned long milliseconds, bool onScriptFiber);

    // With fresh results each call's result lives in its own heap block, freed at the next call
    // or wait: a plug-in that keeps the pointer reads freed memory, which the sanitizers report.
    // Otherwise one buffer serves every call, with no allocation.
    void setFreshResults(bool fresh) { freshResults_ = fresh; }

    const Call& lastCall() const { return call_; }

private:
    // Reports every fault of the call; false when a pointer slot the host reads is null.
    bool check(Host& host);
    void checkRequest(Host& host, std::size_t slot);
    unsigned long long* write(const Answer& answer, bool known);

    void pushOutsideCall(Host& host);

    Call call_;
    bool pending_ = false;
    std::uint32_t wide_ = 0;  // the 32-bit slots of the native begun, as a mask
    std::uint64_t high_ = 0;  // the high bytes of its 32-bit slots, or-ed together
    bool freshResults_ = false;
    std::array<unsigned long long, 4> result_{};
    std::unique_ptr<unsigned long long[]> fresh_;
    std::size_t textBytesRead_ = 0;  // kept, so reading the names cannot be optimised away
};

}  // namespace hostkit
