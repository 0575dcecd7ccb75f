// Fuzz target: the plug-in's script against a hostile host. Every native result comes from the
// input's bytes: any handle, flag, hash, id and random value, any float (NaN, infinities, -0.0,
// huge values), any clock reading, and a model that loads after an input-chosen number of polls.
// The script runs on its own fiber, one ambushTick per loop as in the plug-in's script, and the
// host checks what the plug-in may never do:
//   - call a native or wait off the script fiber, break the native protocol, or hand the host a
//     bad pointer (the host reads every name, handle and speech request it is given);
//   - delete a handle no createPed returned, or delete handles more often than they were created;
//   - lose a ped: at every tick's end each created, undeleted ped is still in the registry;
//   - spawn more than one ambush (five peds) in a tick;
//   - leave a created ped undeleted at the end of a tick in which the player was reported dead;
//   - keep running in a tick without end once the model has loaded.
// A broken rule aborts with a message, so libFuzzer keeps the input. Each input runs at most
// kMaxTicks ticks; after kMaxWaits waits the model loads at once and the run stops at the end of
// that tick, so a model that never loads ends the input instead of hanging it.
//
// A long run from the seeds (fuzz preset built), keeping what it finds in the build tree:
//   mkdir -p build/fuzz/long/corpus && build/fuzz/fuzz/campspawn_fuzz -max_total_time=900 -timeout=10
//       -max_len=4096 -artifact_prefix=build/fuzz/long/ build/fuzz/long/corpus fuzz/corpus
// CAMPSPAWN_FUZZ_TRACE=1 in the environment prints every native, answer, wait and tick end, to
// read what a saved input does: campspawn_fuzz <input file>.
#include <boost/context/fiber.hpp>
#include <boost/context/fixedsize_stack.hpp>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/game_ops.h"
#include "host/script_hook.h"
#include "plugin/plugin.h"
#include "plugin_state.h"
#include "speech/speech.h"
#include "state/ambush_state.h"
#include "state/visited_sites.h"

namespace ctx = boost::context;

namespace {

constexpr int kMaxTicks = 48;
constexpr long kMaxWaits = 600;
// Past the wait budget the model loads at once; a tick that still neither ends nor stops
// calling natives or waiting is hung.
constexpr long kHungTickNatives = 200000;
constexpr long kHungTickWaitsAfterBudget = 400;
constexpr int kPedsPerAmbush = 5;
// requestModel's poll count byte: this value means the model never loads.
constexpr std::uint8_t kNeverLoads = 0xFF;

[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void fail(const char* format, ...)
{
    std::fputs("campspawn_fuzz: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

// The input, read from the front. Once it is used up, every byte reads as 0.
class Input {
public:
    void reset(const std::uint8_t* data, std::size_t size)
    {
        data_ = data;
        size_ = size;
        pos_ = 0;
    }
    bool exhausted() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t raw32()
    {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<std::uint32_t>(byte()) << shift;
        return value;
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

enum class Kind { Hash, Int, Float, Name, HandlePtr, Request };

struct NativeInfo {
    std::uint64_t hash;
    const char* name;
    std::vector<Kind> slots;
};

const std::vector<NativeInfo>& natives()
{
    using K = Kind;
    static const std::vector<NativeInfo> table = {
        {kHashStringNative, "hashString", {K::Name}},
        {kRequestModelNative, "requestModel", {K::Hash, K::Int}},
        {kIsModelLoadedNative, "isModelLoaded", {K::Hash}},
        {kReleaseModelNative, "releaseModel", {K::Hash}},
        {kCreatePedNative, "createPed",
         {K::Hash, K::Float, K::Float, K::Float, K::Int, K::Int, K::Int, K::Int, K::Int}},
        {kPedSettingANative, "pedSettingA", {K::Hash, K::Int}},
        {kSetPedRelationshipGroupNative, "setPedRelationshipGroup", {K::Hash, K::Hash}},
        {kAddBlipForEntityNative, "addBlipForEntity", {K::Hash, K::Hash}},
        {kPedSettingBNative, "pedSettingB", {K::Hash, K::Int, K::Int}},
        {kPedKeyedSettingNative, "pedKeyedSetting", {K::Hash, K::Int, K::Int}},
        {kGiveWeaponToPedNative, "giveWeaponToPed",
         {K::Hash, K::Hash, K::Int, K::Int, K::Int, K::Int, K::Int, K::Float, K::Float, K::Hash, K::Int, K::Int,
          K::Int}},
        {kStartPedCombatNative, "startPedCombat", {K::Hash, K::Hash, K::Int, K::Int}},
        {kGetPlayerPedNative, "getPlayerPed", {}},
        {kGetPlayerIdNative, "getPlayerId", {}},
        {kIsPlayerDeadNative, "isPlayerDead", {K::Hash}},
        {kIsGameOnHoldNative, "isGameOnHold", {}},
        {kGetClockHoursNative, "getClockHours", {}},
        {kGetClockMinutesNative, "getClockMinutes", {}},
        {kGetEntityPositionNative, "getEntityPosition", {K::Hash, K::Int, K::Int}},
        {kDistanceBetweenNative, "distanceBetween",
         {K::Float, K::Float, K::Float, K::Float, K::Float, K::Float, K::Int}},
        {kIsPedDeadNative, "isPedDead", {K::Hash}},
        {kGetEntityModelNative, "getEntityModel", {K::Hash}},
        {kDeletePedNative, "deletePed", {K::HandlePtr}},
        {kRandomIntInRangeNative, "randomIntInRange", {K::Int, K::Int}},
        {kPlayPedSpeechNative, "playPedSpeech", {K::Hash, K::Request}},
    };
    return table;
}

const NativeInfo* findNative(std::uint64_t hash)
{
    for (const NativeInfo& info : natives()) {
        if (info.hash == hash)
            return &info;
    }
    return nullptr;
}

// Floats a host may hand back, picked by one byte; the rest of the byte range takes raw bits.
// Entry 0, the answer of an all-zero input, is far from everything.
const std::array<float, 22> kFloats = {
    1000.0f, 0.0f, -0.0f,
    std::nextafter(50.0f, 0.0f), 50.0f, std::nextafter(50.0f, 100.0f),
    std::nextafter(100.0f, 0.0f), 100.0f, std::nextafter(100.0f, 200.0f),
    std::nextafter(150.0f, 0.0f), 150.0f, std::nextafter(150.0f, 200.0f),
    std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::signaling_NaN(),
    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
    FLT_MAX, -FLT_MAX, std::numeric_limits<float>::denorm_min(), 1e30f, -1.0f,
};

const std::array<std::int32_t, 10> kOddClock = {INT_MIN, INT_MAX, -1, 24, 60, 23, 59, 1440, -1440, INT_MIN + 1};

// Fills the high bytes of result slots and the slots no reader should look at.
constexpr std::uint64_t kGarbage = 0xA5A5A5A5A5A5A5A5ull;

const bool kTrace = std::getenv("CAMPSPAWN_FUZZ_TRACE") != nullptr;

struct Host {
    Input in;

    // Protocol.
    bool onFiber = false;
    bool pending = false;
    std::uint64_t pendingHash = 0;
    std::vector<std::uint64_t> pendingSlots;
    // The result of the last native; replaced at the next native and freed at the next wait,
    // so a reader that keeps the pointer reads freed memory.
    std::unique_ptr<unsigned long long[]> result;

    // The script fiber.
    ctx::fiber caller;
    bool stop = false;      // the script ends at the next tick boundary
    bool tickEnded = false; // the script is at the wait after a tick

    // The run's budget and the current tick.
    long waits = 0;
    bool draining = false;  // past the wait budget: models load at once
    long tickNatives = 0;
    long tickWaitsAfterBudget = 0;
    int tickCreated = 0;
    bool tickPlayerDead = false;

    // Answers the host has given.
    int pollsLeft = 0;  // isModelLoaded answers 0 this many more times; < 0: never loads
    std::int32_t hour = 12;
    std::int32_t minute = 0;
    std::vector<std::uint32_t> createdHandles;  // in creation order, repeats included
    std::vector<std::uint32_t> hashes;          // hashString answers, newest last
    std::unordered_map<std::uint32_t, long> outstanding;  // handle -> created minus deleted
    long created = 0;
    long deleted = 0;

    void reset(const std::uint8_t* data, std::size_t size)
    {
        in.reset(data, size);
        onFiber = pending = stop = tickEnded = draining = false;
        pendingSlots.clear();
        result.reset();
        waits = 0;
        pollsLeft = 0;
        hour = 12;
        minute = 0;
        createdHandles.clear();
        hashes.clear();
        outstanding.clear();
        created = deleted = 0;
        startTick();
    }

    void startTick()
    {
        tickNatives = tickWaitsAfterBudget = 0;
        tickCreated = 0;
        tickPlayerDead = false;
    }

    // ---- Answers ----

    std::uint32_t pick(const std::vector<std::uint32_t>& values)
    {
        if (values.empty())
            return in.raw32();
        return values[in.byte() % values.size()];
    }

    // Handles, hashes, ids and random values: the usual suspects, raw bits, or a value the host
    // gave earlier, so that handles repeat and model hashes match names.
    std::uint32_t anyU32()
    {
        const std::uint8_t selector = in.byte();
        switch (selector % 8) {
        case 0: return 0;
        case 1: return in.raw32();
        case 2: return 1;
        case 3: return 0xFFFFFFFFu;
        case 4: return 0x80000000u;
        case 5: return pick(createdHandles);
        case 6: return pick(hashes);
        default: return selector >> 3;
        }
    }

    // Mostly false; true as 1, all ones, a value with a zero low byte, or raw bits.
    std::uint32_t flag()
    {
        const std::uint8_t selector = in.byte();
        if (selector % 4 != 3)
            return 0;
        switch ((selector >> 2) % 4) {
        case 0: return 1;
        case 1: return 0xFFFFFFFFu;
        case 2: return 0x100;
        default: return in.raw32();
        }
    }

    float anyFloat()
    {
        const std::uint8_t selector = in.byte();
        if (selector < 2 * kFloats.size())
            return kFloats[selector % kFloats.size()];
        const std::uint32_t bits = in.raw32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A clock reading: as before, moved forward a little, one of the odd values, or raw bits.
    std::int32_t clock(std::int32_t& last)
    {
        const std::uint8_t selector = in.byte();
        switch (selector % 4) {
        case 0: break;
        case 1: last = static_cast<std::int32_t>(static_cast<std::uint32_t>(last) + (selector >> 2)); break;
        case 2: last = kOddClock[(selector >> 2) % kOddClock.size()]; break;
        default: last = static_cast<std::int32_t>(in.raw32()); break;
        }
        return last;
    }

    // ---- The protocol ----

    void answer32(std::uint32_t value) { result[0] = (kGarbage << 32) | value; }
    void answerFloat(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        result[0] = (kGarbage << 32) | bits;
    }

    unsigned long long* call()
    {
        if (!onFiber)
            fail("native 0x%016llX called outside the script fiber", static_cast<unsigned long long>(pendingHash));
        if (!pending)
            fail("nativeCall without nativeInit");
        pending = false;
        const NativeInfo* info = findNative(pendingHash);
        if (info == nullptr)
            fail("unknown native 0x%016llX", static_cast<unsigned long long>(pendingHash));
        const std::vector<std::uint64_t>& slots = pendingSlots;
        if (slots.size() != info->slots.size())
            fail("%s: %zu slots pushed, %zu expected", info->name, slots.size(), info->slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Kind kind = info->slots[i];
            const bool is32 = kind == Kind::Hash || kind == Kind::Int || kind == Kind::Float;
            if (is32 && (slots[i] >> 32) != 0)
                fail("%s: slot %zu has its high 4 bytes set", info->name, i);
            // The host reads everything a pointer slot points to.
            if (kind == Kind::Name) {
                const char* name = reinterpret_cast<const char*>(slots[i]);
                if (name == nullptr)
                    fail("%s: null name", info->name);
                (void)std::strlen(name);
            } else if (kind == Kind::Request) {
                const auto* request = reinterpret_cast<const SpeechRequest*>(slots[i]);
                if (request == nullptr)
                    fail("%s: null speech request", info->name);
                SpeechRequest copy;
                std::memcpy(&copy, request, sizeof copy);
                if (copy.lineName == nullptr || copy.voiceName == nullptr)
                    fail("%s: null line or voice name", info->name);
                (void)std::strlen(copy.lineName);
                (void)std::strlen(copy.voiceName);
            } else if (kind == Kind::HandlePtr && slots[i] == 0) {
                fail("%s: null handle pointer", info->name);
            }
        }

        if (++tickNatives > kHungTickNatives)
            fail("a tick made %ld natives without ending", tickNatives);

        result.reset(new unsigned long long[3]{kGarbage, kGarbage, kGarbage});
        switch (pendingHash) {
        case kHashStringNative: {
            const std::uint32_t hash = anyU32();
            if (hashes.size() < 64)
                hashes.push_back(hash);
            answer32(hash);
            break;
        }
        case kRequestModelNative: {
            const std::uint8_t polls = in.byte();
            pollsLeft = polls == kNeverLoads ? -1 : polls;
            break;
        }
        case kIsModelLoadedNative:
            if (draining)
                pollsLeft = 0;
            if (pollsLeft != 0) {
                if (pollsLeft > 0)
                    --pollsLeft;
                answer32(0);
            } else {
                const std::uint32_t loaded = flag();
                answer32(loaded != 0 ? loaded : 1);
            }
            break;
        case kCreatePedNative: {
            if (++tickCreated > kPedsPerAmbush)
                fail("createPed called %d times in one tick", tickCreated);
            const std::uint32_t ped = anyU32();
            createdHandles.push_back(ped);
            ++outstanding[ped];
            ++created;
            answer32(ped);
            break;
        }
        case kGetPlayerPedNative:
        case kGetPlayerIdNative:
        case kGetEntityModelNative:
        case kRandomIntInRangeNative:
            answer32(anyU32());
            break;
        case kIsPlayerDeadNative: {
            const std::uint32_t dead = flag();
            if (dead != 0)
                tickPlayerDead = true;
            answer32(dead);
            break;
        }
        case kIsGameOnHoldNative:
        case kIsPedDeadNative:
            answer32(flag());
            break;
        case kGetClockHoursNative:
            answer32(static_cast<std::uint32_t>(clock(hour)));
            break;
        case kGetClockMinutesNative:
            answer32(static_cast<std::uint32_t>(clock(minute)));
            break;
        case kGetEntityPositionNative:
            for (int i = 0; i < 3; ++i) {
                const float value = anyFloat();
                std::uint32_t bits;
                std::memcpy(&bits, &value, sizeof bits);
                result[i] = (kGarbage << 32) | bits;
            }
            break;
        case kDistanceBetweenNative:
            answerFloat(anyFloat());
            break;
        case kDeletePedNative: {
            auto* handle = reinterpret_cast<std::uint32_t*>(slots[0]);
            const std::uint32_t ped = *handle;
            const auto found = outstanding.find(ped);
            if (found == outstanding.end())
                fail("deletePed of handle %u, which no createPed returned", ped);
            if (found->second == 0)
                fail("deletePed of handle %u more often than createPed returned it", ped);
            --found->second;
            ++deleted;
            *handle = 0;  // as the game does with the handle it deletes
            break;
        }
        default:
            break;
        }
        if (kTrace)
            std::fprintf(stderr, "%s -> 0x%016llX\n", info->name, result[0]);
        pendingSlots.clear();
        return result.get();
    }

    void wait(unsigned long milliseconds)
    {
        if (kTrace)
            std::fprintf(stderr, "wait(%lu)\n", milliseconds);
        if (!onFiber)
            fail("scriptWait outside the script fiber");
        if (pending)
            fail("scriptWait inside a native call");
        result.reset();
        if (++waits >= kMaxWaits)
            draining = true;
        if (draining && !tickEnded && ++tickWaitsAfterBudget > kHungTickWaitsAfterBudget)
            fail("a tick still waits %ld times after its model has loaded", tickWaitsAfterBudget);
        caller = std::move(caller).resume();
    }

    // ---- Invariants at a tick's end ----

    void checkTickEnd()
    {
        // Every created ped not yet deleted is still registered, as often as it was created.
        std::unordered_map<std::uint32_t, long> registered;
        for (const SpawnRecord& record : g_spawned)
            ++registered[record.ped];
        for (const auto& [ped, count] : outstanding) {
            const auto found = registered.find(ped);
            const long inRegistry = found == registered.end() ? 0 : found->second;
            if (inRegistry != count)
                fail("handle %u: created and not deleted %ld times, registered %ld times", ped, count, inRegistry);
        }
        for (const auto& [ped, count] : registered) {
            if (!outstanding.contains(ped))
                fail("handle %u is registered %ld times but was never created", ped, count);
        }
        if (tickPlayerDead && created != deleted)
            fail("the player was dead in this tick, yet %ld of %ld created peds are not deleted", created - deleted,
                 created);
    }
};

Host g_host;

}  // namespace

// ---- The six hook functions, as the plug-in links them ----

void scriptRegister(HINSTANCE__*, void (*)()) {}
void scriptUnregister(HINSTANCE__*) {}
void scriptWait(unsigned long milliseconds) { g_host.wait(milliseconds); }
void nativeInit(unsigned long long hash)
{
    if (!g_host.onFiber)
        fail("nativeInit outside the script fiber");
    if (g_host.pending)
        fail("nativeInit before the previous native was called");
    g_host.pending = true;
    g_host.pendingHash = hash;
    g_host.pendingSlots.clear();
}
void nativePush64(unsigned long long value)
{
    if (!g_host.pending)
        fail("nativePush64 outside a native call");
    g_host.pendingSlots.push_back(value);
}
unsigned long long* nativeCall() { return g_host.call(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetPluginState();
    g_host.reset(data, size);

    // The script's loop, with a stop between ticks once the run's budget is spent.
    ctx::fiber script(std::allocator_arg, ctx::fixedsize_stack(512 * 1024), [](ctx::fiber&& caller) {
        g_host.caller = std::move(caller);
        while (!g_host.stop) {
            ambushTick();
            g_host.tickEnded = true;
            scriptWait(0);
        }
        return std::move(g_host.caller);
    });

    int ticks = 0;
    while (script) {
        g_host.onFiber = true;
        script = std::move(script).resume();
        g_host.onFiber = false;
        if (!g_host.tickEnded)
            continue;
        g_host.tickEnded = false;
        if (kTrace)
            std::fprintf(stderr, "-- end of tick %d: %zu registered, %ld created, %ld deleted\n", ticks + 1,
                         g_spawned.size(), g_host.created, g_host.deleted);
        g_host.checkTickEnd();
        g_host.startTick();
        if (++ticks >= kMaxTicks || g_host.draining || g_host.in.exhausted())
            g_host.stop = true;
    }

    g_host.result.reset();
    resetPluginState();
    return 0;
}
