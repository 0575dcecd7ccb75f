// The benchmark hook's dispatch table and the six hook functions.
#include "bench_hook.h"

#include <cstring>
#include <unordered_map>

#include "host/game_ops.h"
#include "host/script_hook.h"

namespace {

// The one native under way: its hash, up to 16 pushed slots, and three result slots handed back to
// the caller. A single global instance serves every call, so natives cannot overlap.
struct CallState {
    std::uint64_t hash = 0;
    unsigned long long slots[16] = {};
    int slotCount = 0;
    // Results persist between calls: a handler that writes nothing leaves the previous native's
    // result in place.
    unsigned long long result[3] = {};
};

CallState g_call;
bench::World g_world;
// Incremented on every nativeCall, whether or not the hash has a handler.
std::uint64_t g_natives = 0;

using Handler = void (*)(CallState&);

void answer32(CallState& call, std::uint32_t value) { call.result[0] = value; }
void answerFloat(CallState& call, float value)
{
    // Copies the float's bit pattern into the low 32 bits of the slot; memcpy avoids a
    // type-punning cast.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    call.result[0] = bits;
}

// Built during static initialization. A hash missing from it is counted, but the result array is
// left unchanged.
const std::unordered_map<std::uint64_t, Handler> kHandlers = {
    {kHashStringNative, [](CallState& c) { answer32(c, 0x1234567u); }},
    {kRequestModelNative, [](CallState&) {}},
    {kIsModelLoadedNative, [](CallState& c) { answer32(c, 1); }},
    {kReleaseModelNative, [](CallState&) {}},
    {kCreatePedNative, [](CallState& c) { answer32(c, 101); }},
    {kPedSettingANative, [](CallState&) {}},
    {kSetPedRelationshipGroupNative, [](CallState&) {}},
    {kAddBlipForEntityNative, [](CallState&) {}},
    {kPedSettingBNative, [](CallState&) {}},
    {kPedKeyedSettingNative, [](CallState&) {}},
    {kGiveWeaponToPedNative, [](CallState&) {}},
    {kStartPedCombatNative, [](CallState&) {}},
    {kGetPlayerPedNative, [](CallState& c) { answer32(c, 1000); }},
    {kGetPlayerIdNative, [](CallState& c) { answer32(c, 7); }},
    {kIsPlayerDeadNative, [](CallState& c) { answer32(c, 0); }},
    {kIsGameOnHoldNative, [](CallState& c) { answer32(c, g_world.onHold ? 1 : 0); }},
    {kGetClockHoursNative, [](CallState& c) { answer32(c, 12); }},
    {kGetClockMinutesNative, [](CallState& c) { answer32(c, 0); }},
    {kGetEntityPositionNative,
     [](CallState& c) {
         // x goes through answerFloat. y and z are copied as 4 bytes into slots 1 and 2, so those
         // slots' upper bytes keep whatever they held, which is zero from initialization.
         answerFloat(c, g_world.playerX);
         std::memcpy(&c.result[1], &g_world.playerY, sizeof(float));
         std::memcpy(&c.result[2], &g_world.playerZ, sizeof(float));
     }},
    {kDistanceBetweenNative, [](CallState& c) { answerFloat(c, g_world.distance); }},
    {kIsPedDeadNative, [](CallState& c) { answer32(c, g_world.pedsDead ? 1 : 0); }},
    {kGetEntityModelNative, [](CallState& c) { answer32(c, 0x1234567u); }},
    {kDeletePedNative, [](CallState&) {}},
    {kRandomIntInRangeNative, [](CallState& c) { answer32(c, 1); }},
    {kPlayPedSpeechNative, [](CallState&) {}},
};

}  // namespace

namespace bench {

World& world() { return g_world; }
std::uint64_t nativeCount() { return g_natives; }
void resetNativeCount() { g_natives = 0; }

}  // namespace bench

// Registration is ignored: these hook functions keep no list of scripts.
void scriptRegister(HINSTANCE, void (*)()) {}
void scriptUnregister(HINSTANCE) {}
void scriptWait(unsigned long) {}

void nativeInit(unsigned long long hash)
{
    // Only the slot count is cleared; older slot values stay in the array until later pushes
    // overwrite them.
    g_call.hash = hash;
    g_call.slotCount = 0;
}

void nativePush64(unsigned long long value)
{
    // Pushes beyond the 16th slot are dropped silently, so slotCount never runs past the array.
    if (g_call.slotCount < 16)
        g_call.slots[g_call.slotCount++] = value;
}

unsigned long long* nativeCall()
{
    ++g_natives;
    // One hash-table lookup per native.
    const auto found = kHandlers.find(g_call.hash);
    if (found != kHandlers.end())
        found->second(g_call);
    // The same global array is returned every time; its contents change at the next nativeCall.
    return g_call.result;
}
