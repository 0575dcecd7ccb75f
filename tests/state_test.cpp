// Tests the ambush state: the visited-site map's hash and keys, the registry's erase, and the
// cooldown count.
#include <gtest/gtest.h>

#include <bit>
#include <climits>

#include "data/sites.h"
#include "golden_data.h"
#include "hook_double.h"
#include "plugin_state.h"
#include "state/ambush_state.h"
#include "state/visited_sites.h"

namespace {

class State : public ::testing::Test {
protected:
    void SetUp() override
    {
        hook::reset();
        resetPluginState();
    }
    void TearDown() override { resetPluginState(); }
};

TEST_F(State, Vec3HashMatchesKnownValues)
{
    const Vec3Hash hash;
    EXPECT_EQ(hash({0.0f, 0.0f, 0.0f}), 0x4D25767F9DCE13F5u);
    EXPECT_EQ(hash({-0.0f, 0.0f, -0.0f}), 0x4D25767F9DCE13F5u);
    const golden::SiteRow& row = golden::site(SiteGroup::Swamp, 0);
    const Vec3 swamp = {row.x, row.y, row.z};
    EXPECT_EQ(std::bit_cast<std::uint32_t>(swamp.x), 0x44CCC4B4u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(swamp.y), 0xC4786948u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(swamp.z), 0x4226E76Du);
    EXPECT_EQ(hash(swamp), 0x21F8BD78BB76E172u);
}

TEST_F(State, KeysCompareAsFloats)
{
    g_visitedSites[{0.0f, 0.0f, 0.0f}] = true;
    EXPECT_TRUE((g_visitedSites[{-0.0f, 0.0f, -0.0f}]));  // -0.0 is +0.0
    // Same hash, different keys.
    EXPECT_EQ(Vec3Hash{}({1, 2, 3}), Vec3Hash{}({3, 2, 1}));
    g_visitedSites[{1, 2, 3}] = true;
    EXPECT_FALSE((g_visitedSites[{3, 2, 1}]));
    // The two identical Exconfed rows are one site.
    g_visitedSites[kExconfedSites[5]] = true;
    EXPECT_TRUE(g_visitedSites[kExconfedSites[6]]);  // the two equal rows are one key
    EXPECT_EQ(g_visitedSites.size(), 4u);

    clearVisitedSites();
    EXPECT_EQ(g_visitedSites.size(), 4u);
    for (const auto& entry : g_visitedSites)
        EXPECT_FALSE(entry.second);
}

TEST_F(State, DeleteSpawnedPassesTheRecordsHandleAddressAndKeepsOrder)
{
    g_spawned = {{101}, {102}, {103}, {104}, {105}};
    const std::uint32_t* inRecord = &g_spawned[1].ped;
    hook::startScript([] { deleteSpawned(1); });
    hook::resume();
    ASSERT_EQ(hook::game().calls.size(), 1u);
    EXPECT_EQ(hook::game().calls[0].text, "deletePed(&102)");
    EXPECT_EQ(hook::game().calls[0].slots[0], reinterpret_cast<std::uintptr_t>(inRecord));
    std::vector<std::uint32_t> left;
    for (const SpawnRecord& record : g_spawned)
        left.push_back(record.ped);
    EXPECT_EQ(left, (std::vector<std::uint32_t>{101, 103, 104, 105}));
}

// The variant linked here counts 480 minutes.
TEST_F(State, CooldownCountsForwardMinutesFromTheSpawnAcrossMidnight)
{
    EXPECT_FALSE(cooldownRunsOut(23, 59));  // nothing counts before the first spawn
    EXPECT_FALSE(g_cooldownRunning);

    startCooldown(22, 30);
    struct Reading {
        int hour, minute;
        bool runsOut;
    };
    const Reading readings[] = {
        {22, 30, false}, {23, 59, false}, {0, 10, false},  // 100 minutes, past midnight
        {6, 29, false},                                    // 479
        {6, 30, true},                                     // 480: the reset, once
        {6, 31, false}, {22, 30, false}, {6, 30, false},   // the count has stopped
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(std::to_string(r.hour) + ":" + std::to_string(r.minute));
        EXPECT_EQ(cooldownRunsOut(r.hour, r.minute), r.runsOut);
    }
}

TEST_F(State, ClockSetBackCountsAsNearlyADay)
{
    startCooldown(12, 0);
    EXPECT_TRUE(cooldownRunsOut(11, 59));  // 1439 minutes forward
}

TEST_F(State, FirstSpawnAfterAResetClearsTheLineFlags)
{
    startCooldown(10, 0);
    g_approachLinesSaid = true;
    resetAmbushCycle();
    g_victoryLinesSaid = g_departureLinesSaid = true;  // earned by old bodies after the reset
    startCooldown(18, 0);
    EXPECT_FALSE(g_approachLinesSaid || g_victoryLinesSaid || g_departureLinesSaid);

    // A spawn without a reset before it keeps the cycle's flags.
    g_victoryLinesSaid = true;
    startCooldown(19, 0);
    EXPECT_TRUE(g_victoryLinesSaid);
}

// A host may answer any 32-bit hour and minute: each reading counts as the time of day it
// names, without overflow.
TEST_F(State, HostileClockValuesCountAsTimesOfDay)
{
    const int values[] = {INT_MIN, INT_MIN + 1, -1441, -1, 0, 59, 1439, 1440, INT_MAX - 1, INT_MAX};
    for (const int hour : values) {
        for (const int minute : values) {
            SCOPED_TRACE(std::to_string(hour) + ":" + std::to_string(minute));
            startCooldown(hour, minute);
            const long long start = static_cast<long long>(hour) * 60 + minute;
            const int almost = static_cast<int>(((start + 479) % 1440 + 1440) % 1440);
            EXPECT_FALSE(cooldownRunsOut(almost / 60, almost % 60));
            // 480 minutes after the start, read as hostile as the start: 8 hours on or 16 back.
            EXPECT_TRUE(cooldownRunsOut(hour > 0 ? hour - 16 : hour + 8, minute));
        }
    }
}

}  // namespace
