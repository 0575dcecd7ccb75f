// Tests the ambush state: the visited-site map's hash and keys, the registry's erase, and the
// cooldown count. The line flags around a reset and hostile clock readings are tested through
// the whole plug-in (ambush_test.cpp).
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <string_view>

#include "golden_data.h"
#include "hook_double.h"
#include "state/ambush_state.h"
#include "state/visited_sites.h"

namespace {

class State : public ::testing::Test {
protected:
    void SetUp() override
    {
        hook::reset();
        resetPlugin();
    }
    void TearDown() override { resetPlugin(); }
    static void resetPlugin()
    {
        forgetVisitedSites();
        resetAmbushState();
    }
};

// 64-bit FNV-1a, written from its published definition and held to its published test
// vectors below, so the expected hashes do not come from the code under test.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3;
    }
    return hash;
}

// A float's four bytes, lowest first, as the map's hash reads them.
std::string bytesOf(float value)
{
    const auto pattern = std::bit_cast<std::uint32_t>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((pattern >> shift) & 0xFFu));
    return bytes;
}

std::string hex(std::uint64_t value)
{
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

TEST_F(State, Vec3HashIsTheXorOfItsComponentsFnv1aForEverySite)
{
    ASSERT_EQ(hex(fnv1a("")), hex(0xCBF29CE484222325));
    ASSERT_EQ(hex(fnv1a("a")), hex(0xAF63DC4C8601EC8C));
    ASSERT_EQ(hex(fnv1a("foobar")), hex(0x85944171F73967E8));

    const Vec3Hash hash;
    for (const golden::SiteRow& row : golden::sites()) {
        const std::uint64_t want = fnv1a(bytesOf(row.x)) ^ fnv1a(bytesOf(row.y)) ^ fnv1a(bytesOf(row.z));
        EXPECT_EQ(hex(hash({row.x, row.y, row.z})), hex(want))
            << golden::group(row.group).name << " row " << row.row << " (" << formatFloat(row.x) << ", "
            << formatFloat(row.y) << ", " << formatFloat(row.z) << ")";
    }
    // -0.0 hashes as +0.0, whose pattern is four zero bytes.
    const std::uint64_t zero = fnv1a(std::string(4, '\0'));
    EXPECT_EQ(hex(hash({0.0f, 0.0f, 0.0f})), hex(zero));
    EXPECT_EQ(hex(hash({-0.0f, 0.0f, -0.0f})), hex(zero));
}

TEST_F(State, KeysCompareAsFloats)
{
    g_visitedSites[{0.0f, 0.0f, 0.0f}] = true;
    EXPECT_TRUE((g_visitedSites[{-0.0f, 0.0f, -0.0f}]));  // -0.0 is +0.0
    // Keys with the same components in another order share a hash but are not one key.
    g_visitedSites[{1, 2, 3}] = true;
    EXPECT_FALSE((g_visitedSites[{3, 2, 1}]));
    EXPECT_EQ(g_visitedSites.size(), 3u);

    clearVisitedSites();
    EXPECT_EQ(g_visitedSites.size(), 3u);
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

}  // namespace
