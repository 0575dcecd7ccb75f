// Tests the host kit's protocol checks: each fault a plug-in can commit against the hook is
// reported as one line, on or off the script fiber; and a deleted ped's handle is cleared by the
// hook for every host.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "hook_double.h"
#include "host/script_hook.h"
#include "hostkit/natives.h"

namespace {

using hostkit::Native;

// Sends each native under the hash the host kit's table gives it, so the host recognises the call.
std::uint64_t hashOf(Native native) { return hostkit::info(native).hash; }

// A speech request's 64 bytes with a line, a voice and zeros elsewhere.
struct RawRequest {
    // The two pointers come first, as the host reads them: the line at byte 0 and the voice at
    // byte 8.
    const char* line = "LINE";
    const char* voice = "";
    // Six 8-byte words starting at byte 16, so rest[2] begins at 16 + 2*8 = 32, the byte the
    // "stray request byte" case expects.
    std::uint64_t rest[6] = {};
};

// The raw protocol: nativeInit with the hash, one nativePush64 per slot, then nativeCall. The test
// chooses every slot, even wrong ones.
void call(Native native, std::initializer_list<std::uint64_t> slots)
{
    nativeInit(hashOf(native));
    for (const std::uint64_t slot : slots)
        nativePush64(slot);
    nativeCall();
}

TEST(HostKit, EachProtocolFaultIsOneLine)
{
    struct Case {
        const char* name;
        std::function<void()> body;  // run on the script fiber
        std::string fault;
    };
    // Static, so the capture-less case lambdas can reach them and they outlive the calls.
    static RawRequest loudVoice, strayByte;
    loudVoice.voice = "VOICE";
    strayByte.rest[2] = 1;
    const Case cases[] = {
        {"slot missing", [] { call(Native::IsPedDead, {}); }, "isPedDead: 0 slots pushed, 1 expected"},
        {"slot too many", [] { call(Native::GetPlayerPed, {1}); }, "getPlayerPed: 1 slots pushed, 0 expected"},
        {"high bytes", [] { call(Native::IsPedDead, {0x100000065ull}); }, "isPedDead: slot 0 has its high 4 bytes set"},
        {"null name", [] { call(Native::HashString, {0}); }, "hashString: slot 0 is a null pointer"},
        {"voice not empty", [] { call(Native::PlayPedSpeech, {1000, reinterpret_cast<std::uintptr_t>(&loudVoice)}); },
         "playPedSpeech: the voice name is not an empty string"},
        {"stray request byte", [] { call(Native::PlayPedSpeech, {1000, reinterpret_cast<std::uintptr_t>(&strayByte)}); },
         "playPedSpeech: request byte 32 is not zero"},
        {"unknown hash", [] { nativeInit(0x1234); nativeCall(); }, "unknown native 0x0000000000001234"},
        {"deleted ped", [] { call(Native::GetEntityModel, {5}); }, "getEntityModel: ped 5 was deleted"},
        {"push outside a call", [] { nativePush64(1); }, "nativePush64 outside a native call"},
        {"call without init", [] { nativeCall(); }, "nativeCall without nativeInit"},
        {"wait inside a call", [] { nativeInit(hashOf(Native::GetPlayerPed)); scriptWait(0); }, "scriptWait inside a native call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hook::reset();
        // Every case starts with ped 5 present but deleted; the "deleted ped" case relies on it.
        hook::game().peds.push_back({.handle = 5, .deleted = true});
        hook::startScript(c.body);
        while (hook::resume() >= 0) {
        }
        // Only the first fault is compared, since later ones may follow from it. The assertion is
        // fatal so front() is never taken on an empty list.
        ASSERT_FALSE(hook::game().faults.empty());
        EXPECT_EQ(hook::game().faults.front(), c.fault);
    }
    hook::reset();
}

// These natives and the wait run on the test's own thread, not on a fiber started by startScript.
// Each of the three is reported, in call order.
TEST(HostKit, NativesAndWaitsOffTheScriptFiberAreFaults)
{
    hook::reset();
    call(Native::IsGameOnHold, {});
    scriptWait(0);
    EXPECT_EQ(hook::game().faults, (std::vector<std::string>{"nativeInit outside the script fiber",
                                                             "native called outside the script fiber: isGameOnHold",
                                                             "scriptWait outside the script fiber"}));
    hook::reset();
}

TEST(HostKit, DeletePedClearsTheCallersHandleAfterTheHostHasSeenIt)
{
    hook::reset();
    hook::game().peds.push_back({.handle = 5});
    // The handle is passed by address. After one resume the hook has zeroed it, yet the transcript
    // still shows 5, so the host read it before clearing.
    std::uint32_t handle = 5;
    hook::startScript([&] {
        nativeInit(hashOf(Native::DeletePed));
        nativePush64(reinterpret_cast<std::uintptr_t>(&handle));
        nativeCall();
    });
    hook::resume();
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(hook::game().transcript, std::vector<std::string>{"deletePed(&5)"});
    EXPECT_EQ(hook::game().peds[0].deleteCount, 1);
    EXPECT_TRUE(hook::game().faults.empty());
    hook::reset();
}

}  // namespace
