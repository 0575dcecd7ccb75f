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

namespace hookkit {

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
    float f32(std::size_t slot) const { return std::bit_cast<float>(u32(slot)); }
    const char* text(std::size_t slot) const { return pointer<const char>(slot); }
    std::uint32_t* handlePointer(std::size_t slot) const { return pointer<std::uint32_t>(slot); }
    SpeechRequestView speech(std::size_t slot) const;

    template <class T>
    T* pointer(std::size_t slot) const
    {
        return reinterpret_cast<T*>(static_cast<std::uintptr_t>(slots[slot]));
    }
};

// What a host answers: 16 bytes, so it comes back from the host in registers.
struct Answer {
    enum class Kind : std::uint8_t { None, Word, Position };
    std::uint32_t word = 0;  // a word's value, or a position's x by its bits
    float y = 0, z = 0;      // a position's y and z
    Kind kind = Kind::None;

    float x() const { return std::bit_cast<float>(word); }

    static Answer none() { return {}; }
    static Answer of(std::uint32_t value) { return {value, 0, 0, Kind::Word}; }
    static Answer ofInt(std::int32_t value) { return of(static_cast<std::uint32_t>(value)); }
    static Answer ofFloat(float value) { return of(std::bit_cast<std::uint32_t>(value)); }
    static Answer ofFlag(bool value) { return of(value ? 1u : 0u); }
    static Answer at(float x, float y, float z) { return {std::bit_cast<std::uint32_t>(x), y, z, Kind::Position}; }
};

// Fills every byte of a result that no correct reader looks at.
inline constexpr unsigned long long kGarbage = 0xA5A5A5A5A5A5A5A5ull;

// Writes `answer` where the plug-in reads it, every byte it does not read `fill`: a word or a
// coordinate in the low 4 bytes of its 8-byte slot, garbage above it.
inline unsigned long long* writeAnswer(const Answer& answer, unsigned long long* result,
                                       unsigned long long fill = kGarbage)
{
    constexpr unsigned long long kGarbageHigh = kGarbage & ~0xFFFFFFFFull;
    result[0] = result[1] = result[2] = result[3] = fill;
    if (answer.kind != Answer::Kind::None)
        result[0] = kGarbageHigh | answer.word;
    if (answer.kind == Answer::Kind::Position) {
        result[1] = kGarbageHigh | std::bit_cast<std::uint32_t>(answer.y);
        result[2] = kGarbageHigh | std::bit_cast<std::uint32_t>(answer.z);
    }
    return result;
}

// What a host supplies: its answers and where its faults go.
class Host {
public:
    virtual ~Host() = default;
    // A call of a catalogued native, its slots checked (faults already reported) and every
    // pointer slot non-null.
    virtual Answer answer(const Call& call) = 0;
    // answer(), written into `result` for the plug-in; returns `result`. Every native that
    // passes its checks is answered through here: a host derived from AnsweringHost has its
    // answer() inlined into it.
    virtual unsigned long long* respond(const Call& call, unsigned long long* result)
    {
        return writeAnswer(answer(call), result);
    }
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

// The base of a host whose answers are on every frame's path (the simulator's, the benchmark's):
// its answer() is called directly within respond(), with no second virtual call, and its Answer
// goes to the result in registers.
template <class Derived>
class AnsweringHost : public Host {
public:
    // The downcast is right by construction; the fuzz build's type checker would otherwise look
    // up this host's type twice on every native.
    __attribute__((no_sanitize("vptr"))) unsigned long long* respond(const Call& call, unsigned long long* result) final
    {
        return writeAnswer(static_cast<Derived&>(*this).Derived::answer(call), result);
    }
};

namespace detail {

// What the inline path of a native needs of its catalogue row, found by hash: one entry per
// bucket of the catalogue's hash table, so the lookup is a multiply, a shift and one compare.
struct FastRow {
    static constexpr std::uint32_t kChecked = 0xFFFFFFFFu;

    std::uint64_t hash = 0;
    // The bytes a call of this native pushes when it is answered inline: those of a native whose
    // slots hold only values, each a 32-bit kind. A native with pointer or handle slots, and an
    // empty bucket, take kChecked, which no call matches: every call of those is checked one
    // slot at a time.
    std::uint32_t plainBytes = kChecked;
    std::uint32_t plainSlots = 0;
    const NativeInfo* info = nullptr;
};

inline constexpr auto kFastRows = [] {
    std::array<FastRow, std::size_t{1} << kBucketBits> rows{};
    for (FastRow& row : rows)
        row.plainBytes = FastRow::kChecked;  // set here: GCC 12 leaves the member's initializer out of this table
    for (const NativeInfo& native : kNatives) {
        FastRow& row = rows[bucketOf(native.hash, kMultiplier)];
        row.hash = native.hash;
        row.info = &native;
        const SlotMasks masks = kSlotMasks[static_cast<std::size_t>(native.id)];
        if (masks.special == 0) {
            row.plainSlots = static_cast<std::uint32_t>(native.slots.size());
            row.plainBytes = row.plainSlots * 8;
        }
    }
    return rows;
}();

// Each native's entry is found by its hash and answers inline only if its slots hold values, all
// of them 32-bit kinds (the inline path checks their high bytes together); every empty bucket is
// checked.
constexpr bool fastRowsAreSound()
{
    std::size_t plain = 0;
    for (std::size_t n = 0; n < kNatives.size(); ++n) {
        const FastRow& row = kFastRows[bucketOf(kNatives[n].hash, kMultiplier)];
        const std::size_t slots = kNatives[n].slots.size();
        const bool isPlain = kSlotMasks[n].special == 0;
        plain += isPlain ? 1 : 0;
        if (row.hash != kNatives[n].hash || row.info != &kNatives[n] ||
            row.plainBytes != (isPlain ? slots * 8 : FastRow::kChecked) ||
            (isPlain && kSlotMasks[n].wide != (1u << slots) - 1))
            return false;
    }
    std::size_t checked = 0;
    for (const FastRow& row : kFastRows)
        checked += row.plainBytes == FastRow::kChecked ? 1 : 0;
    return checked == kFastRows.size() - plain;
}
static_assert(fastRowsAreSound());

constexpr const FastRow& fastRow(std::uint64_t hash) { return kFastRows[bucketOf(hash, kMultiplier)]; }

}  // namespace detail

// Every native passes through init, push and call, so their common case is inline and a few
// instructions long. A push stores its value at a cursor and moves it on; it leaves the inline
// path only at the end of the slots, where the cursor stands while no native is begun. A call of
// a known native of value slots only, begun and called on the script fiber, with its slot count
// pushed and no high bytes set, goes straight to the host. Anything else takes the checked
// path, which reports each fault.
class Protocol {
public:
    Protocol() = default;
    // The cursor points into the protocol's own slots: a copy would point into another's.
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    void init(Host& host, std::uint64_t hash, bool onScriptFiber)
    {
        if (!onScriptFiber || open_) [[unlikely]]
            return checkedInit(host, hash, onScriptFiber);
        begin(hash);
    }
    void push(Host& host, std::uint64_t value)
    {
        if (!tryPush(value)) [[unlikely]]
            pushPastTheSlots(host);
    }
    // The common case of push, which needs no host: false at the end of the slots, for a push
    // outside a native or past the most slots any native takes, which push() then reports or
    // counts.
    bool tryPush(std::uint64_t value)
    {
        std::uint64_t* const at = cursor_;
        if (at >= end_) [[unlikely]]
            return false;
        *at = value;
        cursor_ = at + 1;
        highBytes_ |= value;
        return true;
    }
    // Checks and decodes the call, has the host answer it and returns the result for the plug-in.
    unsigned long long* call(Host& host, bool onScriptFiber)
    {
        // A plug-in mostly calls a native several times in a row: the last row found is tried first.
        const detail::FastRow* row = row_;
        if (row->hash != call_.hash) [[unlikely]]
            row_ = row = &detail::fastRow(call_.hash);
        // While no native is begun the cursor stands at the end of the slots, past every plain
        // native's count.
        const auto pushedBytes = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cursor_) -
                                                            reinterpret_cast<std::uintptr_t>(call_.slots.data()));
        if (onScriptFiber && row->hash == call_.hash && pushedBytes == row->plainBytes && highBytes_ >> 32 == 0)
            [[likely]] {
            call_.info = row->info;
            call_.pushed = row->plainSlots;
            close();
            // Each way on is a tail call, so the inline path needs no frame of its own.
            if (freshResults_) [[unlikely]]
                return respondFresh(host);
            return host.respond(call_, result_.data());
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
    // As at start: no native begun, one result buffer.
    void reset();

private:
    void begin(std::uint64_t hash)
    {
        call_.hash = hash;
        cursor_ = call_.slots.data();
        highBytes_ = 0;
        open_ = true;
    }
    void close()
    {
        cursor_ = end_;
        open_ = false;
    }
    // Slots pushed for the native begun, those past the end counted.
    std::size_t pushedSlots() const { return static_cast<std::size_t>(cursor_ - call_.slots.data()) + extra_; }

    void checkedInit(Host& host, std::uint64_t hash, bool onScriptFiber);
    void pushPastTheSlots(Host& host);
    unsigned long long* checkedCall(Host& host, bool onScriptFiber);
    // Reports every fault of the call; false when a pointer slot the host reads is null.
    bool check(Host& host);
    void checkRequest(Host& host, std::size_t slot);
    unsigned long long* freshResult();
    unsigned long long* respondFresh(Host& host);
    // Where the next result goes: the one buffer, or with fresh results a new block.
    unsigned long long* resultBuffer() { return freshResults_ ? freshResult() : result_.data(); }

    Call call_;
    std::uint64_t* end_ = call_.slots.data() + kMaxSlots;  // never changes; read, it keeps push short
    std::uint64_t* cursor_ = end_;                          // where the next push goes
    std::size_t extra_ = 0;  // pushes past the end of the slots, counted for the call's check
    // The pushed values or-ed: all of a plain native's slots are 32-bit kinds, so any bit above
    // the low 4 bytes is a fault (or a pointer, of a native that is checked anyway).
    std::uint64_t highBytes_ = 0;
    const detail::FastRow* row_ = &detail::kFastRows[0];  // the row of the last call
    bool open_ = false;      // a native is begun and not yet called
    bool freshResults_ = false;
    std::array<unsigned long long, 4> result_{};
    std::unique_ptr<unsigned long long[]> fresh_;
    std::size_t textBytesRead_ = 0;  // kept, so reading the names cannot be optimised away
};

}  // namespace hookkit
