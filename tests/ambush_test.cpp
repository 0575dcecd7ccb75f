// Tests the ambush end to end through the built plug-in library, tick by tick and native by
// native: every group's scripted ambush, the model that tells a member's group, scan rules,
// purges and their boundaries, the player's death and the cooldown count. Sites and lines come
// from the golden rows, never from the plug-in's own tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "ambush_script.h"
#include "campspawn_variants.h"
#include "golden_data.h"
#include "hook_double.h"
#include "plugin_loader.h"

// Test names and messages show a group by its name.
void PrintTo(SiteGroup group, std::ostream* out) { *out << golden::group(group).name; }

namespace {

using Lines = std::vector<std::string>;
using golden::Kind;

int countPrefix(const Lines& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

bool contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// `run` appears in `lines` as consecutive lines.
bool containsRun(const Lines& lines, const Lines& run)
{
    return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

// The lines from the first that starts with `from` up to and including the first after it that
// starts with `to`.
Lines slice(const Lines& lines, const std::string& from, const std::string& to)
{
    auto begin = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(from, 0) == 0; });
    auto end = std::find_if(begin, lines.end(), [&](const std::string& l) { return l.rfind(to, 0) == 0; });
    return Lines(begin, end == lines.end() ? end : end + 1);
}

std::string distanceTail(float x, float y, float z)
{
    return formatFloat(x) + ", " + formatFloat(y) + ", " + formatFloat(z) + ", 1)";
}

// A tick scans the sites when it measures the last Bandito site.
bool scanned(const Lines& lines)
{
    const golden::SiteRow last = golden::sitesOf(SiteGroup::Bandito).back();
    const std::string tail = distanceTail(last.x, last.y, last.z);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("distanceBetween(", 0) == 0 && l.size() > tail.size() &&
               l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
}

const golden::SiteRow& dusterThree() { return golden::site(SiteGroup::Duster, 3); }

Lines playerLines(Kind kind, SiteGroup group) { return expectedPlayerLines(golden::sequence(kind, group), 1000); }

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
    void placePlayer(const golden::SiteRow& site, float dx, float dy = 0)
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

    // The player rides to 10 east of the site: five members spawn. Returns that tick.
    Lines spawnAt(const golden::SiteRow& site)
    {
        placePlayer(site, 10);
        Lines lines = tick();
        EXPECT_EQ(countPrefix(lines, "createPed("), 5);
        return lines;
    }
    // The player dies: that tick purges every member. The player stays dead.
    Lines die()
    {
        game().playerDead = true;
        return tick();
    }
    // At `minutes` on the clock the ambush at Duster 3 spawns, every member dies and the victory
    // lines play (that tick is returned). The player then stands 60 from the site: every body
    // within 100, the site out of reach.
    Lines winAtDusterThree(int minutes)
    {
        setClock(minutes);
        spawnAt(dusterThree());
        killAll();
        Lines victory = tick();
        placePlayer(dusterThree(), 60);
        return victory;
    }

    std::unique_ptr<LoadedPlugin> plugin_;
};

// ---- Each group's ambush, from first sight to the departure lines ----

class ScriptedAmbush : public Ambush, public ::testing::WithParamInterface<SiteGroup> {};

TEST_P(ScriptedAmbush, MakesExactlyTheExpectedNatives)
{
    EXPECT_EQ(playScriptedAmbush(game(), [] { return hook::tick(); }, GetParam()), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Groups, ScriptedAmbush,
                         ::testing::Values(SiteGroup::Duster, SiteGroup::Exconfed, SiteGroup::Swamp,
                                           SiteGroup::Inbred, SiteGroup::Mountainman, SiteGroup::Bandito),
                         [](const auto& info) { return std::string(golden::group(info.param).name); });

TEST_F(Ambush, FreshLoadStartsWithFreshState)
{
    ASSERT_EQ(playScriptedAmbush(game(), [] { return hook::tick(); }), Lines{});
    load(8);  // unloads, reloads: the site must trigger again and the flags be clear
    EXPECT_EQ(playScriptedAmbush(game(), [] { return hook::tick(); }), Lines{});
}

TEST_F(Ambush, UnloadingLeavesMembersAloneAndCallsNoNative)
{
    placePlayer(dusterThree(), 10);
    hook::resumeWaits(8);  // suspended inside the spawn or the approach lines
    game().calls.clear();
    plugin_->detach();
    EXPECT_FALSE(hook::scriptRegistered());
    EXPECT_TRUE(game().calls.empty());
    for (const FakePed& ped : game().peds)
        EXPECT_EQ(ped.deleteCount, 0);
}

// ---- The model of the first member names the group whose lines play ----

TEST_F(Ambush, MemberModelChoosesTheVictoryAndDepartureLines)
{
    // Every compared model names its group; the Duster models, and a model no row names, fall
    // through to Duster.
    const golden::GroupRow& duster = golden::group(SiteGroup::Duster);
    std::vector<golden::ModelGroup> cases(golden::comparedModels().begin(), golden::comparedModels().end());
    cases.push_back({duster.model, SiteGroup::Duster});
    cases.push_back({duster.westModel, SiteGroup::Duster});
    cases.push_back({"a_m_m_rancher_01", SiteGroup::Duster});
    for (const golden::ModelGroup& c : cases) {
        SCOPED_TRACE(c.model);
        load(8);
        spawnAt(dusterThree());
        for (FakePed& ped : game().peds) {
            ped.model = FakeGame::hashOf(c.model);
            ped.dead = true;
        }
        SiteGroup told = SiteGroup::Duster;
        const Lines lookup = expectedModelLookup(c.model, &told);
        EXPECT_EQ(told, c.group) << "the golden comparison order tells another group";

        Lines want = {"getEntityModel(101)"};
        want.insert(want.end(), lookup.begin(), lookup.end());
        const Lines victory = playerLines(Kind::Victory, c.group);
        want.insert(want.end(), victory.begin(), victory.end());
        want.push_back("wait(0)");
        EXPECT_EQ(slice(tick(), "getEntityModel(101)", "wait(0)"), want);

        placePlayer(dusterThree(), 120);
        want = {"getEntityModel(101)", "deletePed(&101)"};
        want.insert(want.end(), lookup.begin(), lookup.end());
        const Lines departure = playerLines(Kind::Departure, c.group);
        want.insert(want.end(), departure.begin(), departure.end());
        want.push_back("isPedDead(102)");
        EXPECT_EQ(slice(tick(), "getEntityModel(101)", "isPedDead(102)"), want);
    }
}

TEST_F(Ambush, FormationAddsOffsetsInFloatArithmetic)
{
    const golden::SiteRow& s = golden::site(SiteGroup::Duster, 0);  // west of -1000: the upper-case model
    const Lines lines = spawnAt(s);
    Lines created;
    for (const golden::Offset& o : golden::formation())
        created.push_back("createPed(#" + std::string(s.model) + ", " + formatFloat(s.x + o.dx) + ", " +
                          formatFloat(s.y + o.dy) + ", " + formatFloat(s.z + o.dz) + ", 0, 1, 1, 0, 0)");
    Lines actual;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(actual),
                 [](const std::string& l) { return l.rfind("createPed(", 0) == 0; });
    EXPECT_EQ(actual, created);
}

// ---- Scan rules ----

TEST_F(Ambush, TwoGroupsInReachSpawnOnceAndTheSecondApproachIsSilent)
{
    const golden::SiteRow& duster = golden::site(SiteGroup::Duster, 0);
    const golden::SiteRow& exconfed = golden::site(SiteGroup::Exconfed, 0);
    game().distance = [&](float, float, float, float x, float y, float z) {
        const bool inReach = (x == duster.x && y == duster.y && z == duster.z) ||
                             (x == exconfed.x && y == exconfed.y && z == exconfed.z);
        return inReach ? 10.0f : 1000.0f;
    };
    const Lines lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed("), 5);
    EXPECT_TRUE(containsRun(lines, playerLines(Kind::Approach, SiteGroup::Duster)));
    // The Exconfed site is measured by the scan and again by its approach call, which stays silent.
    const std::string exconfedDistance = "distanceBetween(0.0, 0.0, 0.0, " + distanceTail(exconfed.x, exconfed.y, exconfed.z);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), exconfedDistance), 2);
    EXPECT_EQ(countPrefix(lines, "playPedSpeech("), 5 + 7);
}

TEST_F(Ambush, FirstSiteInReachStopsItsGroupEvenWhenVisited)
{
    // Mountainman rows 15 and 16 lie about 37 apart; stand between them.
    const golden::SiteRow& a = golden::site(SiteGroup::Mountainman, 15);
    const golden::SiteRow& b = golden::site(SiteGroup::Mountainman, 16);
    game().playerX = (a.x + b.x) / 2;
    game().playerY = (a.y + b.y) / 2;
    game().playerZ = (a.z + b.z) / 2;
    Lines lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed(#" + std::string(a.model) + ", " + formatFloat(a.x + 2) + ", " +
                                     formatFloat(a.y + 2)),
              1);

    die();  // dissolves the ambush; row 15 stays visited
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
    const golden::SiteRow& site = golden::site(SiteGroup::Duster, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scanDistance);
        SCOPED_TRACE(c.approachDistance);
        load(8);
        int measured = 0;
        game().distance = [&](float, float, float, float x, float y, float z) {
            if (x != site.x || y != site.y || z != site.z)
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(8);
        spawnAt(dusterThree());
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
    spawnAt(dusterThree());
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
    spawnAt(dusterThree());
    Lines lines = die();
    Lines deletes;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(deletes),
                 [](const std::string& l) { return l.rfind("deletePed(", 0) == 0; });
    EXPECT_EQ(deletes, (Lines{"deletePed(&101)", "deletePed(&102)", "deletePed(&103)", "deletePed(&104)",
                              "deletePed(&105)"}));
    EXPECT_FALSE(scanned(lines));

    // Dead within reach of an untriggered site: no scan, no spawn, no lines.
    placePlayer(golden::site(SiteGroup::Duster, 0), 10);
    for (int i = 0; i < 3; ++i) {
        lines = tick();
        EXPECT_EQ(countPrefix(lines, "createPed("), 0);
        EXPECT_EQ(countPrefix(lines, "distanceBetween("), 0);
        EXPECT_EQ(countPrefix(lines, "playPedSpeech("), 0);
    }
    // Alive again: the untriggered site spawns; the visited one would not.
    game().playerDead = false;
    lines = tick();
    EXPECT_EQ(countPrefix(lines, "createPed(#" + std::string(golden::site(SiteGroup::Duster, 0).model)), 5);
    // The approach lines of this cycle were said at the first ambush.
    EXPECT_EQ(countPrefix(lines, "playPedSpeech(1000, "), 0);
}

TEST_F(Ambush, VisitedSiteDoesNotSpawnAfterDeath)
{
    spawnAt(dusterThree());
    die();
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
    const int start = 22 * 60 + 30;  // 22:30, so midnight falls inside every count
    winAtDusterThree(start);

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

INSTANTIATE_TEST_SUITE_P(Variants, Cooldown, ::testing::ValuesIn(kVariantHours),
                         [](const auto& info) { return std::to_string(info.param) + "h"; });

TEST_F(Ambush, VictoryLinesPlayOnceMoreAfterTheResetNotEveryTick)
{
    EXPECT_EQ(countPrefix(winAtDusterThree(10 * 60), "playPedSpeech("), 5);
    setClock(18 * 60);  // 480 minutes on: the reset
    EXPECT_EQ(countPrefix(tick(), "playPedSpeech("), 5);
    for (int minutes = 1; minutes < 30; ++minutes) {
        setClock(18 * 60 + minutes);
        EXPECT_EQ(countPrefix(tick(), "playPedSpeech("), 0);
    }
}

TEST_F(Ambush, DepartureLinesPlayOncePerCycleAndAgainAfterAReset)
{
    winAtDusterThree(10 * 60);
    const Lines departure = playerLines(Kind::Departure, SiteGroup::Duster);
    auto carryAway = [&](std::size_t member) { game().peds[member].x += 1000; };

    carryAway(0);  // the first body cleared in this cycle
    Lines lines = tick();
    EXPECT_TRUE(contains(lines, "deletePed(&101)"));
    EXPECT_TRUE(containsRun(lines, departure));
    carryAway(1);  // the second is cleared in silence
    lines = tick();
    EXPECT_TRUE(contains(lines, "deletePed(&102)"));
    EXPECT_EQ(countPrefix(lines, "playPedSpeech("), 0);

    setClock(18 * 60);  // the reset; no spawn follows it
    ASSERT_TRUE(scanned(tick()));
    carryAway(2);  // the first body of the new cycle
    lines = tick();
    EXPECT_TRUE(contains(lines, "deletePed(&103)"));
    EXPECT_TRUE(containsRun(lines, departure));
}

// Lines the old ambush's bodies earn after a reset (victory, departure) must not silence the
// next ambush: its spawn clears the flags once more. A spawn with no reset before it (after the
// player's death) keeps them: DeathPurgesEveryMemberAndNothingSpawnsWhileDead.
TEST_F(Ambush, FirstSpawnAfterAResetStartsWithClearLineFlags)
{
    const Lines approach = playerLines(Kind::Approach, SiteGroup::Duster);
    const Lines victory = playerLines(Kind::Victory, SiteGroup::Duster);
    const Lines departure = playerLines(Kind::Departure, SiteGroup::Duster);
    winAtDusterThree(10 * 60);
    setClock(18 * 60);
    ASSERT_TRUE(containsRun(tick(), victory));  // the reset; the old bodies say the victory lines again
    game().peds[0].x += 1000;
    ASSERT_TRUE(containsRun(tick(), departure));  // and, one carried off, the departure lines
    game().peds.clear();  // the game has removed the old bodies on its own

    EXPECT_TRUE(containsRun(spawnAt(dusterThree()), approach));
    killAll();
    EXPECT_TRUE(containsRun(tick(), victory));
    game().peds[0].x += 1000;
    EXPECT_TRUE(containsRun(tick(), departure));
}

// A host may answer any 32-bit hour and minute: each reading counts as the time of day it names,
// without overflow. 479 minutes after the spawn's reading the ambush still blocks the scan; at
// 480 the reset opens it. Each row gives those two readings as a hostile host might.
TEST_F(Ambush, HostileClockReadingsCountAsTimesOfDay)
{
    struct Reading {
        int hour, minute;
    };
    struct Case {
        Reading spawn, minutes479, minutes480;
    };
    const Case cases[] = {
        {{INT_MIN, INT_MIN}, {INT_MIN + 7, INT_MIN + 59}, {INT_MIN + 8, INT_MIN}},
        {{INT_MAX, INT_MAX}, {INT_MAX - 16, INT_MAX - 1}, {INT_MAX - 16, INT_MAX}},  // 16 hours back
        {{INT_MIN, INT_MAX}, {INT_MIN + 8, INT_MAX - 1}, {INT_MIN + 8, INT_MAX}},
        {{INT_MAX, INT_MIN}, {INT_MAX - 17, INT_MIN + 59}, {INT_MAX - 16, INT_MIN}},
        {{INT_MAX - 8, -1}, {INT_MAX - 1, 58}, {INT_MAX, -1}},
        {{-1, INT_MIN + 59}, {6, INT_MIN + 118}, {7, INT_MIN + 59}},
        {{25, 61}, {32, 120}, {33, 61}},  // past the day's bounds
        {{0, 0}, {7, 59}, {8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spawn.hour) + ":" + std::to_string(c.spawn.minute));
        load(8);
        game().hour = c.spawn.hour;
        game().minute = c.spawn.minute;
        spawnAt(dusterThree());
        placePlayer(dusterThree(), 60);
        game().hour = c.minutes479.hour;
        game().minute = c.minutes479.minute;
        EXPECT_FALSE(scanned(tick()));
        game().hour = c.minutes480.hour;
        game().minute = c.minutes480.minute;
        EXPECT_TRUE(scanned(tick()));
    }
}

}  // namespace
