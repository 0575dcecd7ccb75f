// Tests the game operations: every native's hash and exact slots, and results read from the
// right bytes of a hostile host's answer; and the model load built on two of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "hook_double.h"
#include "host/game_ops.h"
#include "spawn/spawner.h"
#include "speech/speech.h"

namespace {

// Runs `body` as the script until it ends; returns the transcript.
std::string runScript(std::function<void()> body)
{
    // Starts `body` on the hook double's script fiber and resumes it until resume returns a
    // negative value, which this loop takes as the end. Non-negative answers such as wait lengths
    // are ignored.
    hook::startScript(std::move(body));
    while (hook::resume() >= 0) {
    }
    // Returns the transcript, one native per line, each followed by a newline.
    return hook::takeText();
}

// One operation run alone on the script fiber, the single transcript line it must produce, and its
// result as text; the text is empty when the operation returns nothing.
struct OpCase {
    const char* name;
    std::function<std::string()> call;  // performs the operation, returns its result as text
    std::string line;                   // the one native expected, as the transcript shows it
    std::string result;
};

// A 32-bit value that is negative if taken as signed, so sign extension through a 64-bit slot
// would show as a different number.
constexpr std::uint32_t kTopBitModel = 0x80000001u;  // a hash with its top bit set

TEST(GameOperations, EachPushesItsSlotsAndReadsItsResult)
{
    // The answers here are hostile: z of 1e30, an hour of -5, a random draw of -3 outside the
    // asked range -2..5, and a handle above INT32_MAX. The expected results repeat them exactly,
    // so the operations neither clamp nor sign-extend.
    hook::reset();
    FakeGame& game = hook::game();
    game.playerX = 1.5f;
    game.playerY = -2.25f;
    game.playerZ = 1e30f;
    game.playerDead = true;
    game.onHold = true;
    game.hour = -5;
    game.minute = 59;
    game.random = [](std::int32_t, std::int32_t) { return -3; };
    game.peds.push_back({.handle = 4000000000u, .model = kTopBitModel, .x = 0, .y = 0, .z = 0, .dead = true});

    // Static, because the capture-less case lambdas can reach only static locals. The address of
    // handleInRecord is checked after the loop.
    static std::uint32_t handleInRecord = 4000000000u;
    static SpeechRequest request;
    const std::string model = std::to_string(kTopBitModel);
    // The expected hash comes from the fake's own hashOf, so this checks that the host's answer is
    // passed back, not how the hash is computed.
    const std::string odriscoll = std::to_string(FakeGame::hashOf("REL_GANG_ODRISCOLL"));

    // Each expected line also shows the fixed slots an operation pushes itself, for example
    // createPed's trailing 0, 1, 1, 0, 0. The -0.0f argument must print as -0.0, with its sign
    // kept.
    const OpCase cases[] = {
        {"hashString", [] { return std::to_string(hashString("REL_GANG_ODRISCOLL")); },
         "hashString(\"REL_GANG_ODRISCOLL\")", odriscoll},
        {"requestModel", [] { requestModel(kTopBitModel); return std::string(); }, "requestModel(" + model + ", 0)", ""},
        {"isModelLoaded", [] { return std::to_string(isModelLoaded(kTopBitModel)); }, "isModelLoaded(" + model + ")", "1"},
        {"releaseModel", [] { releaseModel(kTopBitModel); return std::string(); }, "releaseModel(" + model + ")", ""},
        {"createPed", [] { return std::to_string(createPed(kTopBitModel, -1838.841f, 0.1f, -0.0f)); },
         "createPed(" + model + ", -1838.841, 0.1, -0.0, 0, 1, 1, 0, 0)", "101"},
        {"pedSettingA", [] { pedSettingA(4000000000u); return std::string(); }, "pedSettingA(4000000000, 0)", ""},
        {"setPedRelationshipGroup", [] { setPedRelationshipGroup(101, FakeGame::hashOf("REL_GANG_ODRISCOLL")); return std::string(); },
         "setPedRelationshipGroup(101, #REL_GANG_ODRISCOLL)", ""},
        {"addBlipForEntity", [] { addBlipForEntity(kTopBitModel, 101); return std::string(); },
         "addBlipForEntity(" + model + ", 101)", ""},
        {"pedSettingB", [] { pedSettingB(101); return std::string(); }, "pedSettingB(101, 600, 0)", ""},
        {"pedKeyedSetting", [] { pedKeyedSetting(101, 113, -1); return std::string(); }, "pedKeyedSetting(101, 113, -1)", ""},
        {"giveWeaponToPed", [] { giveWeaponToPed(101, kTopBitModel, 20, 7); return std::string(); },
         "giveWeaponToPed(101, " + model + ", 20, 1, 1, 1, 1, 1.0, 1.0, 7, 0, 0, 1)", ""},
        {"startPedCombat", [] { startPedCombat(101, 1000); return std::string(); }, "startPedCombat(101, 1000, 0, 16)", ""},
        {"getPlayerPed", [] { return std::to_string(getPlayerPed()); }, "getPlayerPed()", "1000"},
        {"getPlayerId", [] { return std::to_string(getPlayerId()); }, "getPlayerId()", "7"},
        {"isPlayerDead", [] { return std::to_string(isPlayerDead(7)); }, "isPlayerDead(7)", "1"},
        {"isGameOnHold", [] { return std::to_string(isGameOnHold()); }, "isGameOnHold()", "1"},
        {"getClockHours", [] { return std::to_string(getClockHours()); }, "getClockHours()", "-5"},
        {"getClockMinutes", [] { return std::to_string(getClockMinutes()); }, "getClockMinutes()", "59"},
        {"getEntityPosition",
         [] {
             // Handle 1000 is the player's ped, as the getPlayerPed case shows. The three
             // components therefore come back as the playerX/Y/Z values set above.
             const HostVector3 p = getEntityPosition(1000);
             return formatFloat(p.x) + " " + formatFloat(p.y) + " " + formatFloat(p.z);
         },
         "getEntityPosition(1000, 1, 0)", "1.5 -2.25 1e+30"},
        {"distanceBetween", [] { return formatFloat(distanceBetween(0, 0, 0, 3, -4, 0)); },
         "distanceBetween(0.0, 0.0, 0.0, 3.0, -4.0, 0.0, 1)", "5.0"},
        {"isPedDead", [] { return std::to_string(isPedDead(4000000000u)); }, "isPedDead(4000000000)", "1"},
        {"getEntityModel", [] { return std::to_string(getEntityModel(4000000000u)); }, "getEntityModel(4000000000)", model},
        {"deletePed", [] { deletePed(&handleInRecord); return std::string(); }, "deletePed(&4000000000)", ""},
        {"randomIntInRange", [] { return std::to_string(randomIntInRange(-2, 5)); }, "randomIntInRange(-2, 5)", "-3"},
        {"playPedSpeech",
         [] {
             // The first two fields hold the addresses of the line and of an empty voice, and
             // everything after is zero, which the host double checks. The transcript's "/1" is
             // the variation field.
             request = SpeechRequest{reinterpret_cast<std::uintptr_t>("COUGH_SICK_SMALL"),
                                     reinterpret_cast<std::uintptr_t>(""), 1, 0, 0, 0, 0, 0};
             playPedSpeech(1000, &request);
             return std::string();
         },
         "playPedSpeech(1000, \"COUGH_SICK_SMALL\"/1)", ""},
    };

    // The cases share one game state and are not reset between them. Each runs as its own script,
    // and SCOPED_TRACE names the case in any failure.
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string result;
        const std::string transcript = runScript([&] { result = c.call(); });
        // Exactly one native per operation: the transcript must be that single line plus a
        // newline.
        EXPECT_EQ(transcript, c.line + "\n");
        EXPECT_EQ(result, c.result);
    }
    // Protocol faults from all cases accumulate, so one check covers them all.
    EXPECT_EQ(hook::game().faults, std::vector<std::string>{});

    // deletePed gets the address of the handle, every other slot the value itself.
    const std::vector<RecordedCall>& calls = hook::game().calls;
    // Finds the recorded deletePed by mapping each call's hash through findNative, which can give
    // null for a hash it does not know.
    const auto deleteCall = std::find_if(calls.begin(), calls.end(), [](const RecordedCall& call) {
        const hookkit::NativeInfo* native = hookkit::findNative(call.hash);
        return native != nullptr && native->id == hookkit::Native::DeletePed;
    });
    ASSERT_NE(deleteCall, calls.end());
    // Slot 0 carries the address of the record's handle, not the handle value 4000000000.
    EXPECT_EQ(deleteCall->slots.at(0), reinterpret_cast<std::uintptr_t>(&handleInRecord));
}

// With 0 polls the model is already loaded: one request, then one isModelLoaded. With 2 polls,
// each failed poll is followed by wait(0), giving three isModelLoaded calls in all.
TEST(GameOperations, LoadModelBlockingPollsOncePerFrameUntilLoaded)
{
    struct Case {
        int pollsBeforeLoaded;
        std::string transcript;
    };
    const std::string model = std::to_string(kTopBitModel);
    const Case cases[] = {
        {0, "requestModel(" + model + ", 0)\nisModelLoaded(" + model + ")\n"},
        {2, "requestModel(" + model + ", 0)\nisModelLoaded(" + model + ")\nwait(0)\nisModelLoaded(" + model +
                ")\nwait(0)\nisModelLoaded(" + model + ")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pollsBeforeLoaded);
        hook::reset();
        hook::game().pollsBeforeLoaded = c.pollsBeforeLoaded;
        // Reset per case, so pollsBeforeLoaded and the transcript start clean.
        EXPECT_EQ(runScript([] { loadModelBlocking(kTopBitModel); }), c.transcript);
        EXPECT_EQ(hook::game().faults, std::vector<std::string>{});
    }
}

}  // namespace
