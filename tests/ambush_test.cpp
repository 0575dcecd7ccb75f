// Tests the ambush end to end through the built plug-in library, tick by tick and native by
// native: the scripted ambush, kit differences, scan rules, purges and their boundaries, the
// cooldown count and the player's death.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "ambush_script.h"
#include "data/sites.h"
#include "hook_double.h"
#include "plugin_loader.h"

namespace {

using Lines = std::vector<std::string>;

int countPrefix(const Lines& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

bool contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines from the first that starts with `from` up to and including the first after it that
// starts with `to`.
Lines slice(const Lines& lines, const std::string& from, const std::string& to)
{
    auto begin = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(from, 0) == 0; });
    auto end = std::find_if(begin, lines.end(), [&](const std::string& l) { return l.rfind(to, 0) == 0; });
    return Lines(begin, end == lines.end() ? end : end + 1);
}

// A tick scans the sites when it measures the last Bandito site.
bool scanned(const Lines& lines)
{
    const Vec3& last = kBanditoSites.back();
    const std::string tail = formatFloat(last.x) + ", " + formatFloat(last.y) + ", " + formatFloat(last.z) + ", 1)";
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("distanceBetween(", 0) == 0 && l.size() > tail.size() &&
               l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
}

class Ambush : public ::testing::Test {
protected:
    void SetUp() override { load(8); }
    void TearDown() override
    {
        EXPECT_EQ(game().faults, Lines{});
        plugin_.reset();
        hook::reset();
    }

    void load(int hours)
    {
        plugin_.reset();
        hook::reset();
        plugin_ = std::make_unique<LoadedPlugin>(hours);
        plugin_->attach();
    }
    FakeGame& game() { return hook::game(); }
    Lines tick() { return hook::tick(); }
    void placePlayer(const Vec3& site, float dx, float dy = 0)
    {
        game().playerX = site.x + dx;
        game().playerY = site.y + dy;
        game().playerZ = site.z;
    }
    void killAll()
    {
        for (FakePed& ped : game().peds)
            ped.dead = true;
    }
    // Sets the in-game clock to a minute count since 00:00 of day 0.
    void setClock(int minutes)
    {
        game().hour = (minutes / 60) % 24;
        game().minute = minutes % 60;
    }

    std::unique_ptr<LoadedPlugin> plugin_;
};

TEST_F(Ambush, ScriptedAmbushMakesExactlyTheExpectedNatives)
{
    EXPECT_EQ(playScriptedAmbush(game(), [] { return hook::tick(); }), Lines{});
}

TEST_F(Ambush, FreshLoadStartsWithFreshState)
{
    ASSERT_EQ(playScriptedAmbush(game(), [] { return hook::tick(); }), Lines{});
    load(8);  // unloads, reloads: the site must trigger again and the flags be clear
    EXPECT_EQ(playScriptedAmbush(game(), [] { return hook::tick(); }), Lines{});
}

TEST_F(Ambush, UnloadingLeavesMembersAloneAndCallsNoNative)
{
    placePlayer(kDusterSites[3], 10);
    hook::resumeWaits(8);  // suspended inside the spawn or the approach lines
    game().calls.clear();
    plugin_->detach();
    EXPECT_FALSE(hook::scriptRegistered());
    EXPECT_TRUE(game().calls.empty());
    for (const FakePed& ped : game().peds)
        EXPECT_EQ(ped.deleteCount, 0);
}

// ---- Kits: each group's first member, and what follows the fifth ----

struct KitCase {
    const char* group;
    const Vec3* site;
    const char* model;
    Lines member;  // from createPed to releaseModel, for ped 101 and player 1000
    bool extraRelease;
};

TEST_F(Ambush, EachGroupSpawnsWithItsKitAndModel)
{
    auto armed = [](const char* group, const char* ammo, const char* weapon, int count, int wait, int low,
                    bool playerSpeaks, const char* line) {
        Lines lines = {"pedSettingA(101, 0)", "hashString(\"" + std::string(group) + "\")",
                       "setPedRelationshipGroup(101, #" + std::string(group) + ")", "hashString(\"BLIP_STYLE_ENEMY\")",
                       "addBlipForEntity(#BLIP_STYLE_ENEMY, 101)", "pedSettingB(101, 600, 0)",
                       "pedKeyedSetting(101, 27, 0)", "pedKeyedSetting(101, 113, 0)",
                       "hashString(\"" + std::string(ammo) + "\")", "hashString(\"" + std::string(weapon) + "\")",
                       "giveWeaponToPed(101, #" + std::string(weapon) + ", " + std::to_string(count) +
                           ", 1, 1, 1, 1, 1.0, 1.0, #" + ammo + ", 0, 0, 1)",
                       "wait(" + std::to_string(wait) + ")"};
        const std::string range = playerSpeaks ? "1, 2" : "1, 4";
        lines.push_back("randomIntInRange(" + range + ")");
        if (playerSpeaks)
            lines.push_back("getPlayerPed()");
        lines.push_back("playPedSpeech(" + std::string(playerSpeaks ? "1000" : "101") + ", \"" + line + "\"/" +
                        std::to_string(low) + ")");
        return lines;
    };
    const Lines dusterMember = expectedDusterMember(101, "x", 0, 0, 0, 1000);
    const KitCase cases[] = {
        {"Duster west", &kDusterSites[0], "G_M_M_UNIDUSTER_02", Lines(dusterMember.begin() + 1, dusterMember.end() - 3), false},
        {"Duster east", &kDusterSites[3], "g_m_m_uniduster_01", Lines(dusterMember.begin() + 1, dusterMember.end() - 3), false},
        {"Exconfed", &kExconfedSites[0], "g_m_y_uniexconfeds_01",
         armed("REL_GANG_ODRISCOLL", "AMMO_RIFLE", "WEAPON_REVOLVER_CATTLEMAN", 100, 500, 1, false, "SPOTTED_MALE"), true},
        {"Swamp", &kSwampSites[0], "g_m_m_uniswamp_01",
         armed("REL_GANG_ODRISCOLL", "AMMO_ARROW", "WEAPON_BOW", 20, 1000, 1, true, "RE_WILD_UNI_HEARD_HOWLA"), false},
        {"Inbred", &kInbredSites[0], "g_m_m_uniinbred_01",
         armed("REL_GANG_MURFREE_BROOD", "AMMO_REVOLVER", "WEAPON_REVOLVER_CATTLEMAN", 100, 500, 1, false, "SPOTTED_MALE"), false},
        {"Mountainman", &kMountainmanSites[0], "g_m_m_unimountainmen_01",
         armed("REL_GANG_SKINNER_BROTHERS", "AMMO_REVOLVER", "WEAPON_REVOLVER_CATTLEMAN", 100, 500, 1, false, "SPOTTED_MALE"), false},
        {"Bandito", &kBanditoSites[0], "g_m_m_unibanditos_01",
         armed("REL_GANG_SKINNER_BROTHERS", "AMMO_REVOLVER", "WEAPON_REVOLVER_CATTLEMAN", 100, 500, 1, false, "SPOTTED_MALE"), false},
    };
    for (const KitCase& c : cases) {
        SCOPED_TRACE(c.group);
        load(8);
        placePlayer(*c.site, 10);
        const Lines lines = tick();
        const std::string model = std::string("#") + c.model;
        const Vec3& s = *c.site;
        Lines want = {"createPed(" + model + ", " + formatFloat(s.x + 2) + ", " + formatFloat(s.y + 2) + ", " +
                      formatFloat(s.z) + ", 0, 1, 1, 0, 0)"};
        want.insert(want.end(), c.member.begin(), c.member.end());
        want.insert(want.end(), {"getPlayerPed()", "startPedCombat(101, 1000, 0, 16)", "releaseModel(" + model + ")"});
        EXPECT_EQ(slice(lines, "createPed(", "releaseModel("), want);
        EXPECT_EQ(countPrefix(lines, "createPed(" + model), 5);
        EXPECT_EQ(countPrefix(lines, "releaseModel(" + model), c.extraRelease ? 6 : 5);
        // The bookkeeping follows the last member (and the extra release).
        const Lines afterLastMember = slice(lines, "startPedCombat(105", "getClockMinutes()");
        EXPECT_EQ(afterLastMember.size(), c.extraRelease ? 5u : 4u);
    }
}

TEST_F(Ambush, FormationAddsOffsetsInFloatArithmetic)
{
    const Vec3& s = kDusterSites[0];
    placePlayer(s, 10);
    const Lines lines = tick();
    const float offsets[5][2] = {{2, 2}, {-2, -2}, {2, -2}, {-2, 2}, {4, 0}};
    Lines created;
    for (const auto& o : offsets)
        created.push_back("createPed(#G_M_M_UNIDUSTER_02, " + formatFloat(s.x + o[0]) + ", " + formatFloat(s.y + o[1]) +
                          ", " + formatFloat(s.z) + ", 0, 1, 1, 0, 0)");
    Lines actual;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(actual),
                 [](const std::string& l) { return l.rfind("createPed(", 0) == 0; });
    EXPECT_EQ(actual, created);
}

// ---- Scan rules ----

TEST_F(Ambush, TwoGroupsInReachSpawnOnceAndTheSecondApproachIsSilent)
{
    const Vec3 duster = kDusterSites[0], exconfed = kExconfedSites[0];
    game().distance = [=](float, float, float, float x, float y, float z) {
        const Vec3 p{x, y, z};
        return (p == duster || p == exconfed) ? 10.0f : 1000.0f;
    };
    const Lines lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed("), 5);
    EXPECT_EQ(countPrefix(lines, "playPedSpeech(1000, \"ORR_V2_ILO_NEG\""), 1);
    // The Exconfed site is measured by the scan and again by its approach call, which stays silent.
    const std::string exconfedDistance = "distanceBetween(0.0, 0.0, 0.0, " + formatFloat(exconfed.x) + ", " +
                                         formatFloat(exconfed.y) + ", " + formatFloat(exconfed.z) + ", 1)";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), exconfedDistance), 2);
    EXPECT_EQ(countPrefix(lines, "playPedSpeech("), 5 + 7);
}

TEST_F(Ambush, FirstSiteInReachStopsItsGroupEvenWhenVisited)
{
    // Mountainman rows 15 and 16 lie about 37 apart; stand between them.
    const Vec3 a = kMountainmanSites[15], b = kMountainmanSites[16];
    game().playerX = (a.x + b.x) / 2;
    game().playerY = (a.y + b.y) / 2;
    game().playerZ = (a.z + b.z) / 2;
    Lines lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed(#g_m_m_unimountainmen_01, " + formatFloat(a.x + 2) + ", " +
                                     formatFloat(a.y + 2)),
              1);

    game().playerDead = true;  // dissolves the ambush; row 15 stays visited
    tick();
    game().playerDead = false;
    lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed("), 0);
    const std::string rowSixteen = formatFloat(b.x) + ", " + formatFloat(b.y);
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(rowSixteen) != std::string::npos; }));
    // The visited site still gets its approach call: one more distance than the scan's.
    const std::string rowFifteen = formatFloat(a.x) + ", " + formatFloat(a.y);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(rowFifteen) != std::string::npos; }),
              2);
}

// ---- Boundaries ----

TEST_F(Ambush, TriggerAndApproachBoundaries)
{
    struct Case {
        float scanDistance;
        float approachDistance;
        int created;
        int approachLines;
    };
    const Case cases[] = {
        {50.0f, 50.0f, 0, 0},       // exactly 50 does not trigger
        {49.999f, 50.0f, 5, 7},     // exactly 50 still hears the approach lines
        {49.999f, 50.001f, 5, 0},   // moved out of reach during the spawn: silent, flag clear
    };
    const Vec3 site = kDusterSites[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scanDistance);
        SCOPED_TRACE(c.approachDistance);
        load(8);
        int measured = 0;
        game().distance = [&, site](float, float, float, float x, float y, float z) {
            if (!(Vec3{x, y, z} == site))
                return 1000.0f;
            return measured++ == 0 ? c.scanDistance : c.approachDistance;
        };
        const Lines lines = tick();
        EXPECT_EQ(countPrefix(lines, "createPed("), c.created);
        EXPECT_EQ(countPrefix(lines, "playPedSpeech(1000, "), c.approachLines);
    }
}

TEST_F(Ambush, FarPurgeAndCorpseClearanceBoundaries)
{
    struct Case {
        const char* name;
        bool dead;
        float distance;
        bool deleted;
    };
    const Case cases[] = {
        {"living member at exactly 150 stays", false, 150.0f, false},
        {"living member beyond 150 is deleted", false, 150.01f, true},
        {"living member at 120 stays", false, 120.0f, false},
        {"body at exactly 100 stays", true, 100.0f, false},
        {"body beyond 100 is deleted", true, 100.01f, true},
    };
    const Vec3 site = kDusterSites[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(8);
        placePlayer(site, 10);
        tick();
        ASSERT_EQ(game().peds.size(), 5u);
        game().peds[2].dead = c.dead;
        game().distance = [&](float, float, float, float x, float y, float z) {
            const FakePed& p = game().peds[2];
            if (x == p.x && y == p.y && z == p.z)
                return c.distance;
            return 10.0f;
        };
        tick();
        EXPECT_EQ(game().peds[2].deleteCount, c.deleted ? 1 : 0);
        for (int i : {0, 1, 3, 4})
            EXPECT_EQ(game().peds[i].deleteCount, 0);
    }
}

TEST_F(Ambush, FarPurgeWalksEveryRecordOnceAndKeepsOrder)
{
    placePlayer(kDusterSites[3], 10);
    tick();
    // Members 102 and 103 (adjacent) have wandered off.
    game().peds[1].x += 1000;
    game().peds[2].x += 1000;
    const Lines lines = tick();
    Lines purge;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(purge), [](const std::string& l) {
        return (l.rfind("getEntityPosition(10", 0) == 0 && l.rfind("getEntityPosition(1000", 0) != 0) ||
               l.rfind("deletePed(", 0) == 0;
    });
    EXPECT_EQ(purge, (Lines{"getEntityPosition(101, 1, 0)", "getEntityPosition(102, 1, 0)", "deletePed(&102)",
                            "getEntityPosition(103, 1, 0)", "deletePed(&103)", "getEntityPosition(104, 1, 0)",
                            "getEntityPosition(105, 1, 0)"}));
    // The victory check walks what is left, in order.
    killAll();
    const Lines after = tick();
    EXPECT_EQ(countPrefix(after, "isPedDead("), 3 + 3);
    EXPECT_TRUE(contains(after, "getEntityModel(101)"));
}

// ---- Player death ----

TEST_F(Ambush, DeathPurgesEveryMemberAndNothingSpawnsWhileDead)
{
    const Vec3 site = kDusterSites[3];
    placePlayer(site, 10);
    tick();
    game().playerDead = true;
    Lines lines = tick();
    Lines deletes;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(deletes),
                 [](const std::string& l) { return l.rfind("deletePed(", 0) == 0; });
    EXPECT_EQ(deletes, (Lines{"deletePed(&101)", "deletePed(&102)", "deletePed(&103)", "deletePed(&104)",
                              "deletePed(&105)"}));
    EXPECT_FALSE(scanned(lines));

    // Dead within reach of an untriggered site: no scan, no spawn, no lines.
    placePlayer(kDusterSites[0], 10);
    for (int i = 0; i < 3; ++i) {
        lines = tick();
        EXPECT_EQ(countPrefix(lines, "createPed("), 0);
        EXPECT_EQ(countPrefix(lines, "distanceBetween("), 0);
        EXPECT_EQ(countPrefix(lines, "playPedSpeech("), 0);
    }
    // Alive again: the untriggered site spawns; the visited one would not.
    game().playerDead = false;
    lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed(#G_M_M_UNIDUSTER_02"), 5);
    // The approach lines of this cycle were said at the first ambush.
    EXPECT_EQ(countPrefix(lines, "playPedSpeech(1000, "), 0);
}

TEST_F(Ambush, VisitedSiteDoesNotSpawnAfterDeath)
{
    const Vec3 site = kDusterSites[3];
    placePlayer(site, 10);
    tick();
    game().playerDead = true;
    tick();
    game().playerDead = false;
    const Lines lines = tick();
    EXPECT_TRUE(scanned(lines));
    EXPECT_EQ(countPrefix(lines, "createPed("), 0);
}

// ---- Cooldown ----

class Cooldown : public Ambush, public ::testing::WithParamInterface<int> {};

// Walks the clock forward in uneven steps across several midnights and finds the first tick
// that scans again; with the player 60 from the site, nothing respawns and the scan shows it.
TEST_P(Cooldown, ResetsOnceWhenTheCountedMinutesReachTheCooldown)
{
    const int hours = GetParam();
    load(hours);
    const Vec3 site = kDusterSites[3];
    const int start = 22 * 60 + 30;  // 22:30, so midnight falls inside every count
    setClock(start);
    placePlayer(site, 10);
    tick();
    ASSERT_EQ(game().peds.size(), 5u);
    killAll();
    tick();  // victory
    placePlayer(site, 60);  // bodies within 100, site out of reach

    int firstScanAt = -1;
    for (int elapsed = 7; elapsed <= hours * 60 + 600; elapsed += 7) {
        setClock(start + elapsed);
        const Lines lines = tick();
        if (!scanned(lines))
            continue;
        if (firstScanAt < 0) {
            firstScanAt = elapsed;
            continue;
        }
        // The reset ran once: the old bodies earned the victory lines once more, not every tick.
        EXPECT_EQ(countPrefix(lines, "playPedSpeech("), 0) << "at " << elapsed;
    }
    const int cooldown = hours * 60;
    EXPECT_GE(firstScanAt, cooldown);
    EXPECT_LT(firstScanAt, cooldown + 7);
}

INSTANTIATE_TEST_SUITE_P(Variants, Cooldown, ::testing::Values(6, 8, 12, 24, 48, 72),
                         [](const auto& info) { return std::to_string(info.param) + "h"; });

TEST_F(Ambush, VictoryLinesPlayOnceMoreAfterTheResetNotEveryTick)
{
    const Vec3 site = kDusterSites[3];
    setClock(10 * 60);
    placePlayer(site, 10);
    tick();
    killAll();
    EXPECT_EQ(countPrefix(tick(), "playPedSpeech("), 5);  // victory
    placePlayer(site, 60);
    setClock(18 * 60);  // 480 minutes on: the reset
    EXPECT_EQ(countPrefix(tick(), "playPedSpeech("), 5);
    for (int minutes = 1; minutes < 30; ++minutes) {
        setClock(18 * 60 + minutes);
        EXPECT_EQ(countPrefix(tick(), "playPedSpeech("), 0);
    }
}

TEST_F(Ambush, FirstSpawnAfterAResetStartsWithClearLineFlags)
{
    const Vec3 site = kDusterSites[3];
    setClock(10 * 60);
    placePlayer(site, 10);
    tick();
    killAll();
    tick();  // victory
    placePlayer(site, 60);
    setClock(18 * 60);
    tick();  // reset; the old bodies say the victory lines again and set the flag
    placePlayer(site, 10);
    game().peds.clear();  // the game has removed the old bodies on its own
    Lines lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed("), 5);
    EXPECT_EQ(countPrefix(lines, "playPedSpeech(1000, "), 7);  // approach
    for (FakePed& ped : game().peds)
        ped.dead = true;
    lines = tick();
    EXPECT_EQ(countPrefix(lines, "playPedSpeech(1000, \"RE_ODT_VAL_V2_ANTAGONIZE\""), 1);  // victory again
}

TEST_F(Ambush, HostileClockValuesAreHarmless)
{
    const Vec3 site = kDusterSites[3];
    const std::pair<int, int> clocks[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {-1, -1}, {INT_MAX, INT_MIN},
                                          {25, 61},           {0, 0},             {INT_MIN, INT_MAX}};
    game().hour = INT_MAX;
    game().minute = INT_MAX;
    placePlayer(site, 10);
    tick();  // the spawn reads the hostile clock too
    for (const auto& [hour, minute] : clocks) {
        game().hour = hour;
        game().minute = minute;
        tick();
    }
    SUCCEED();  // the sanitizer build fails on any overflow
}

}  // namespace
