// The faulty call sequences and their fault lines.
#include "fault_table.h"

#include <cstdint>
#include <initializer_list>

#include "hook_double.h"
#include "hookkit/natives.h"

namespace {

using hookkit::HookFunctions;
using hookkit::Native;

// A speech request's bytes with a line, a voice and zeros elsewhere.
struct RawRequest {
    // These are the defaults. Each global below changes one field from them, so it trips one
    // check.
    const char* line = "LINE";
    const char* voice = "";
    std::uint64_t rest[6] = {};
};
// Pins the layout to the host's request size, so the byte offsets named in fault lines line up
// with these fields.
static_assert(sizeof(RawRequest) == hookkit::kSpeechRequestBytes);

RawRequest g_loudVoice{.voice = "VOICE"};
// With 8-byte pointers, rest starts at byte 16 and rest[2] spans bytes 32 to 39. That is why this
// 1 is reported as request byte 32.
RawRequest g_strayByte{.rest = {0, 0, 1}};

// Makes one complete native call, pushing every slot as 64 bits, with no wait.
void call(const HookFunctions& hook, Native native, std::initializer_list<std::uint64_t> slots)
{
    hook.nativeInit(hookkit::info(native).hash);
    for (const std::uint64_t slot : slots)
        hook.nativePush64(slot);
    hook.nativeCall();
}

// Turns a pointer into the slot value that a pointer argument takes.
std::uint64_t address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

void noScript() {}

// A module handle that no script was registered under; only its identity matters.
HINSTANCE__* const kStranger = reinterpret_cast<HINSTANCE__*>(0x5157);

}  // namespace

const std::vector<FaultCase>& faultTable()
{
    // Built once on first use. Each row lists the exact fault lines its body must produce, in
    // order.
    static const std::vector<FaultCase> table = {
        // ---- A native's slots ----
        {"slot missing", true, [](const HookFunctions& h) { call(h, Native::IsPedDead, {}); },
         {"isPedDead: 0 slots pushed, 1 expected"}},
        {"slot too many", true, [](const HookFunctions& h) { call(h, Native::GetPlayerPed, {1}); },
         {"getPlayerPed: 1 slots pushed, 0 expected"}},
        {"high bytes", true, [](const HookFunctions& h) { call(h, Native::IsPedDead, {0x100000065ull}); },
         {"isPedDead: slot 0 has its high 4 bytes set"}},
        {"high bytes in a native of values only", true,
         [](const HookFunctions& h) { call(h, Native::RandomIntInRange, {1, 0x100000002ull}); },
         {"randomIntInRange: slot 1 has its high 4 bytes set"}},
        {"more slots than any native takes", true,
         [](const HookFunctions& h) {
             h.nativeInit(hookkit::info(Native::DistanceBetween).hash);
             // Fifteen slots exceed the native's count, and the fault line names both counts.
             for (int i = 0; i < 15; ++i)
                 h.nativePush64(0);
             h.nativeCall();
         },
         {"distanceBetween: 15 slots pushed, 7 expected"}},
        // A pointer, or a dropped push with high bytes, left in the slots is no fault of the next native.
        {"slots of the native before", true,
         [](const HookFunctions& h) {
             // A pointer slot, then a call with nothing pushed: the stale pointer must not be held
             // against getPlayerPed.
             call(h, Native::HashString, {address("name")});
             call(h, Native::GetPlayerPed, {});
             // This init is left open after a push with high bytes set. The next init reports the
             // open native, and the dropped push is never judged.
             h.nativeInit(hookkit::info(Native::RandomIntInRange).hash);
             h.nativePush64(0x100000000ull);
             call(h, Native::RandomIntInRange, {0, 5});
         },
         {"nativeInit before the previous native was called: randomIntInRange"}},
        {"null name", true, [](const HookFunctions& h) { call(h, Native::HashString, {0}); },
         {"hashString: slot 0 is a null pointer"}},
        {"null handle pointer", true, [](const HookFunctions& h) { call(h, Native::DeletePed, {0}); },
         {"deletePed: slot 0 is a null pointer"}},
        {"voice not empty", true,
         [](const HookFunctions& h) { call(h, Native::PlayPedSpeech, {1000, address(&g_loudVoice)}); },
         {"playPedSpeech: the voice name is not an empty string"}},
        {"stray request byte", true,
         [](const HookFunctions& h) { call(h, Native::PlayPedSpeech, {1000, address(&g_strayByte)}); },
         {"playPedSpeech: request byte 32 is not zero"}},
        {"unknown hash", true, [](const HookFunctions& h) { h.nativeInit(0x1234); h.nativeCall(); },
         {"unknown native 0x0000000000001234"}},
        {"deleted ped", true, [](const HookFunctions& h) { call(h, Native::GetEntityModel, {5}); },
         {"getEntityModel: ped 5 was deleted"}},
        {"deleted ped by address", true,
         [](const HookFunctions& h) {
             std::uint32_t handle = 5;
             // The slot points at handle 5, the deleted ped that runFaultCase puts in the world.
             call(h, Native::DeletePed, {address(&handle)});
         },
         {"deletePed: ped 5 was deleted"}},

        // ---- The order of the calls ----
        {"push outside a call", true, [](const HookFunctions& h) { h.nativePush64(1); },
         {"nativePush64 outside a native call"}},
        // The native before is not answered again.
        {"call without init", true,
         [](const HookFunctions& h) {
             call(h, Native::GetPlayerPed, {});
             // The first call has already finished, so this nativeCall has no pending init.
             h.nativeCall();
         },
         {"nativeCall without nativeInit"}},
        {"init inside a call", true,
         [](const HookFunctions& h) {
             h.nativeInit(hookkit::info(Native::GetPlayerPed).hash);
             // getPlayerPed is never called, so the init for isGameOnHold reports it.
             call(h, Native::IsGameOnHold, {});
         },
         {"nativeInit before the previous native was called: getPlayerPed"}},
        {"wait inside a call", true,
         [](const HookFunctions& h) {
             h.nativeInit(hookkit::info(Native::GetPlayerPed).hash);
             // The wait falls while getPlayerPed is pending, and nativeCall never follows it.
             h.scriptWait(0);
         },
         {"scriptWait inside a native call"}},
        {"native and wait off the script fiber", false,
         [](const HookFunctions& h) {
             // These run outside the script, so the init, the call and the wait each give their
             // own line.
             call(h, Native::IsGameOnHold, {});
             h.scriptWait(0);
         },
         {"nativeInit outside the script fiber", "native called outside the script fiber: isGameOnHold",
          "scriptWait outside the script fiber"}},

        // ---- Registration ----
        {"register on the script fiber", true,
         [](const HookFunctions& h) { h.scriptRegister(hook::registeredModule(), noScript); },
         {"scriptRegister on the script fiber"}},
        {"unregister on the script fiber", true,
         [](const HookFunctions& h) { h.scriptUnregister(hook::registeredModule()); },
         {"scriptUnregister on the script fiber"}},
        {"unregister a stranger", false, [](const HookFunctions& h) { h.scriptUnregister(kStranger); },
         {"scriptUnregister of a module with no script registered"}},
        {"unregister twice", false,
         [](const HookFunctions& h) {
             // Only the second unregister faults, as the single expected line shows.
             h.scriptUnregister(hook::registeredModule());
             h.scriptUnregister(hook::registeredModule());
         },
         {"scriptUnregister of a module with no script registered"}},
    };
    return table;
}

std::vector<std::string> runFaultCase(const FaultCase& faultCase, const hookkit::HookFunctions& hook)
{
    // Each case starts from a reset hook whose world holds deleted ped 5, so every case sees the
    // same world.
    hook::reset();
    hook::game().peds.push_back({.handle = 5, .deleted = true});
    if (faultCase.onScriptFiber) {
        // The body runs as the script, and the loop keeps resuming it while resume returns a
        // non-negative value.
        hook::startScript([&] { faultCase.body(hook); });
        while (hook::resume() >= 0) {
        }
    } else {
        // A script is started but not run, so the body's calls are made on the host's side.
        hook::startScript(noScript);
        faultCase.body(hook);
    }
    // The faults are copied out before the closing reset, which leaves the hook fresh for whatever
    // runs next.
    std::vector<std::string> faults = hook::game().faults;
    hook::reset();
    return faults;
}
