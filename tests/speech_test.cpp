// Tests speech requests as the host receives them and the sequence runner's pacing.
#include <gtest/gtest.h>

#include <cstring>

#include "hook_double.h"
#include "speech/speech.h"

namespace {

void runScript(std::function<void()> body)
{
    hook::startScript(std::move(body));
    while (hook::resume() >= 0) {
    }
}

class Speech : public ::testing::Test {
protected:
    void SetUp() override { hook::reset(); }
    // Every test here ends by requiring that no protocol fault was reported.
    void TearDown() override { EXPECT_EQ(hook::game().faults, std::vector<std::string>{}); }
};

TEST_F(Speech, RequestHoldsLineEmptyVoiceDrawnVariationAndZeros)
{
    // The draw returns -1 although the range is 1..1, so the request must carry what the host
    // drew, not the asked bounds.
    hook::game().random = [](std::int32_t, std::int32_t) { return -1; };
    runScript([] { sayLine("COUGH_SICK_SMALL", 1, 1); });
    EXPECT_EQ(hook::takeText(), "randomIntInRange(1, 1)\ngetPlayerPed()\nplayPedSpeech(1000, \"COUGH_SICK_SMALL\"/-1)\n");

    const std::vector<unsigned char>& bytes = hook::game().calls.back().speechBytes;
    ASSERT_EQ(bytes.size(), 64u);
    const char* voice;
    // The voice pointer is read from bytes 8 to 15 of the recorded 64-byte request.
    std::memcpy(&voice, bytes.data() + 8, sizeof voice);
    ASSERT_NE(voice, nullptr);
    EXPECT_STREQ(voice, "");
    // The variation as drawn, zero-extended; slots 3 to 7 zero.
    const std::vector<unsigned char> tail(bytes.begin() + 16, bytes.end());
    std::vector<unsigned char> want(48, 0);
    // -1's four bytes are all 0xFF and the next four are zero, so the variation is written as 32
    // bits with no sign extension into the slot's upper half.
    want[0] = want[1] = want[2] = want[3] = 0xFF;
    EXPECT_EQ(tail, want);
}

TEST_F(Speech, SpeakLineUsesTheGivenSpeakerAndFetchesNoPlayer)
{
    runScript([] { speakLine(101, "SPOTTED_MALE", 2, 4); });
    EXPECT_EQ(hook::takeText(), "randomIntInRange(2, 4)\nplayPedSpeech(101, \"SPOTTED_MALE\"/2)\n");
}

TEST_F(Speech, SequenceWaitsBetweenLinesNotAfterTheLastAndFetchesThePlayerPerLine)
{
    static constexpr SpeechStep kSteps[] = {
        {"FIRST", 1, 2, 4000},
        {"SECOND", 1, 1, 3000},
        {"LAST", 2, 5, kNoWait},
    };
    hook::startScript([] { sayLines(kSteps); });
    // The first resume stops at the first step's wait of 4000. No wait follows LAST, so the final
    // resume ends the script.
    EXPECT_EQ(hook::resume(), 4000);
    // A new player ped between resumes. The later lines show 2000, so getPlayerPed is called per
    // line rather than once.
    hook::game().playerPed = 2000;  // the player's ped changes while the sequence waits
    while (hook::resume() >= 0) {
    }
    EXPECT_EQ(hook::takeText(),
              "randomIntInRange(1, 2)\ngetPlayerPed()\nplayPedSpeech(1000, \"FIRST\"/1)\nwait(4000)\n"
              "randomIntInRange(1, 1)\ngetPlayerPed()\nplayPedSpeech(2000, \"SECOND\"/1)\nwait(3000)\n"
              "randomIntInRange(2, 5)\ngetPlayerPed()\nplayPedSpeech(2000, \"LAST\"/2)\n");
}

}  // namespace
