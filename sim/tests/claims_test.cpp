// The narrator's claims against the plug-in's own state. The plug-in logic is linked into this
// program (the 6 h variant), so its registry, flags and cooldown count can be read while the
// simulated host plays: every explanation the timeline gives is checked at the first moment the
// plug-in has acted on what it was told, over a table of deaths, respawns, holds and sleeps
// around each phase of an ambush, and over randomised runs.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/sites.h"
#include "engine/scenario_file.h"
#include "engine/simulation.h"
#include "hookkit/geometry.h"
#include "data/radii.h"
#include "engine/site_lookup.h"
#include "engine/site_names.h"
#include "soak/soak_scenario.h"
#include "state/ambush_state.h"
#include "state/visited_sites.h"

extern "C" int DllMain(HINSTANCE__* module, std::uint32_t reason, void* reserved);

namespace {

using hookkit::Native;
using nlohmann::json;

Vec3 sitePoint(const json& event)
{
    const std::optional<SiteGroup> group = siteGroupByName(event["group"].get<std::string>());
    return sitesOf(*group)[event["row"].get<std::size_t>()];
}

bool visited(const Vec3& site)
{
    const auto entry = g_visitedSites.find(site);
    return entry != g_visitedSites.end() && entry->second;
}

// Watches the run and checks each event once the plug-in has acted on the native it came from:
// at the next native, wait or end of frame.
class ClaimChecker : public SimObserver {
public:
    explicit ClaimChecker(const Timeline& timeline) : timeline_(timeline) {}

    void onNative(const World& world, const hookkit::Call& call, const hookkit::Answer&) override
    {
        catchUp(world, emittedBefore_);
        switch (call.id()) {
        case Native::IsGameOnHold:
            sawHold_ = world.onHold();
            tickSawDead_ = false;
            break;
        case Native::IsPlayerDead:
            sawDead_ = tickSawDead_ = world.playerDead();
            break;
        case Native::DeletePed:
            purged_[world.lastRemoved()] = tickSawDead_;
            break;
        default:
            break;
        }
        emittedBefore_ = timeline_.events().size();
    }
    void onWait(const World& world, unsigned long milliseconds) override
    {
        catchUpAll(world);
        if (milliseconds == 0 && narrator_ != nullptr)
            checkCycle(world);
    }
    // The narrator whose cycle state is checked at the end of each tick.
    void watchCycle(const Narrator& narrator) { narrator_ = &narrator; }
    void afterFrame(const World& world) override { catchUpAll(world); }

    const std::vector<std::string>& failures() const { return failures_; }
    int resets() const { return resetsTold_; }

private:
    void catchUpAll(const World& world)
    {
        catchUp(world, timeline_.events().size());
        emittedBefore_ = timeline_.events().size();
    }

    void fail(const World& world, const json& event, const std::string& what)
    {
        if (failures_.size() < 10)
            failures_.push_back("frame " + std::to_string(world.frame()) + ": " + event.dump() + ": " + what);
    }

    // Follows the plug-in's globals since the last look, then checks the events up to `upTo`.
    void catchUp(const World& world, std::size_t upTo)
    {
        const bool reset = running_ && !g_cooldownRunning && g_cooldownCounted >= kCooldownMinutes;
        if (reset)
            ++resetsUntold_;
        if (active_ && !g_ambushActive) {
            endedByDeath_ = !reset;
            resumedTold_ = false;
        }
        running_ = g_cooldownRunning;
        active_ = g_ambushActive;

        const auto& events = timeline_.events();
        for (; checked_ < upTo; ++checked_)
            check(world, events[checked_]);
        if (resetsUntold_ > 0) {
            failures_.push_back("frame " + std::to_string(world.frame()) + ": the cooldown ran out, no cooldown-reset");
            resetsUntold_ = 0;
        }
    }

    void check(const World& world, const json& event)
    {
        const std::string kind = event["event"];
        if (kind == "cooldown-reset") {
            ++resetsTold_;
            if (resetsUntold_ == 0)
                fail(world, event, "the plug-in's cooldown has not run out");
            else
                --resetsUntold_;
            if (g_ambushActive)
                fail(world, event, "an ambush is still active");
        } else if (kind == "scan-resumed") {
            if (g_ambushActive || !endedByDeath_ || resumedTold_)
                fail(world, event, "the plug-in's ambush did not end by the player's death since the last scan");
            resumedTold_ = true;
        } else if (kind == "no-ambush") {
            checkQuiet(world, event);
        } else if (kind == "deleted") {
            const bool purge = purged_.at(event["ped"].get<std::uint32_t>());
            const std::string reason = event["reason"];
            const bool alive = event["alive"];
            if ((reason == "player-dead") != purge || (reason == "body-cleared" && alive) ||
                (reason == "straggler" && !alive))
                fail(world, event, purge ? "deleted by the purge at the player's death" : "not deleted by the purge");
        } else if (kind == "victory") {
            bool allDead = !g_spawned.empty();
            for (const SpawnRecord& record : g_spawned)
                allDead = allDead && world.findPed(record.ped)->dead;
            if (!allDead || g_victoryLinesSaid)
                fail(world, event, "the plug-in has no victory to tell");
        } else if (kind == "departure") {
            if (g_departureLinesSaid)
                fail(world, event, "the departure lines were said this cycle");
        } else if (kind == "approach") {
            if (g_approachLinesSaid)
                fail(world, event, "the approach lines were said this cycle");
        } else if (kind == "summary") {
            checkOutcomes(world, event);
        }
    }

    void checkQuiet(const World& world, const json& event)
    {
        const Vec3 site = sitePoint(event);
        const std::string reason = event["reason"];
        bool holds = hookkit::hostDistance(world.player(), site) < kTriggerRadius;
        if (reason == "hold") {
            holds = holds && sawHold_;
        } else if (reason == "dead") {
            holds = holds && !sawHold_ && sawDead_ && !g_ambushActive && g_spawned.empty();
        } else if (reason == "active") {
            holds = holds && !sawHold_ && !sawDead_ && g_ambushActive;
        } else if (reason == "triggered") {
            holds = holds && !sawHold_ && !sawDead_ && !g_ambushActive && visited(site);
        } else if (reason == "earlier-site") {
            bool earlier = false;
            const auto sites = sitesOf(*siteGroupByName(event["group"].get<std::string>()));
            for (std::size_t row = 0; row < event["row"].get<std::size_t>(); ++row)
                earlier = earlier || hookkit::hostDistance(world.player(), sites[row]) < kTriggerRadius;
            holds = holds && !sawHold_ && !sawDead_ && !g_ambushActive && earlier;
        } else {
            holds = false;
        }
        if (!holds)
            fail(world, event, "not the plug-in's reason");
    }

    // At the end of a tick the plug-in's flags are settled: its cycle state must be the narrator's
    // (the replay page's header shows it). An ambush active blocks the scan; after a death purge
    // none is, and the sites marked in the visited-site map are those the narrator lists; with
    // every site live, none is marked.
    void checkCycle(const World& world)
    {
        const CycleChange& now = narrator_->cycle().back();
        std::vector<std::string> marked;
        for (const SiteGroupRow& table : kSiteGroups) {
            for (std::size_t row = 0; row < table.sites.size(); ++row) {
                if (visited(table.sites[row]) && !earlierRowAtSamePoint(table.group, row))
                    marked.push_back(siteName(table.group, row));
            }
        }
        const char* wrong = nullptr;
        switch (now.state) {
        case CycleChange::State::Active:
            if (!g_ambushActive)
                wrong = "an ambush active, but the plug-in has none";
            break;
        case CycleChange::State::AfterDeath:
            if (g_ambushActive || marked != now.triggered)
                wrong = "no ambush and the sites triggered this cycle, but the plug-in differs";
            break;
        case CycleChange::State::Live:
            if (g_ambushActive || !marked.empty())
                wrong = "every site live, but the plug-in differs";
            break;
        }
        if (wrong != nullptr && failures_.size() < 10)
            failures_.push_back("frame " + std::to_string(world.frame()) + ": cycle: " + wrong);
    }

    // An ambush ended by the player's death is one whose members the plug-in purged at a death,
    // unless its victory came first.
    void checkOutcomes(const World& world, const json& summary)
    {
        std::map<std::uint32_t, int> ambushOf;  // by ped, as the log's created events give it
        for (const json& event : timeline_.events()) {
            if (event["event"] == "created")
                ambushOf[event["ped"].get<std::uint32_t>()] = event["ambush"].get<int>();
        }
        std::map<int, bool> purgedOf;
        for (const SimPed& ped : world.peds()) {
            if (ped.deleted && purged_.at(ped.handle))
                purgedOf[ambushOf.at(ped.handle)] = true;
        }
        const json& ambushes = summary["ambushes"];
        for (std::size_t i = 0; i < ambushes.size(); ++i) {
            const std::string outcome = ambushes[i]["outcome"];
            if (outcome == "won")
                continue;
            if ((outcome == "ended by the player's death") != purgedOf[static_cast<int>(i)])
                fail(world, ambushes[i], "ambush #" + std::to_string(i + 1) + "'s outcome");
        }
    }

    const Timeline& timeline_;
    const Narrator* narrator_ = nullptr;
    std::size_t checked_ = 0;
    std::size_t emittedBefore_ = 0;
    bool sawHold_ = false, sawDead_ = false, tickSawDead_ = false;
    std::map<std::uint32_t, bool> purged_;  // by ped: deleted after the plug-in found the player dead
    bool running_ = false, active_ = false;
    bool endedByDeath_ = false, resumedTold_ = false;
    int resetsUntold_ = 0, resetsTold_ = 0;
    std::vector<std::string> failures_;
};

struct Checked {
    std::vector<std::string> failures;
    std::vector<json> events;
    int resets = 0;
};

Checked playChecked(const Scenario& scenario)
{
    forgetVisitedSites();
    resetAmbushState();
    Timeline timeline(nullptr);
    ClaimChecker checker(timeline);
    SimOptions options;
    options.dllMain = &DllMain;
    options.observer = &checker;
    Simulation simulation(scenario, options, timeline);
    checker.watchCycle(simulation.narrator());
    Checked result;
    if (simulation.run() != SimStatus::Done)
        result.failures.push_back("the run failed: " + simulation.error());
    result.failures.insert(result.failures.end(), checker.failures().begin(), checker.failures().end());
    result.events = timeline.events();
    result.resets = checker.resets();
    return result;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// Rides up to a camp (spawn near 29 s, the approach lines to about 55 s, victory about 60 s),
// away (bodies cleared and departure lines about 112 s) and back to wait by the camp; the
// cooldown is 6 h, 12 s of sleep. At Swamp camp 0 the player says the spawn lines too; riding to
// Mountainman row 16 from the east, row 15 spawns and row 16 stays in reach beside it.
const char* const kSwampRide = R"(
    {"site": {"group": "Swamp", "row": 0}, "offset": [0, 250, 0]},
    {"site": {"group": "Swamp", "row": 0}, "offset": [0, 20, 0], "pause": 60},
    {"site": {"group": "Swamp", "row": 0}, "offset": [0, 300, 0], "pause": 10},
    {"site": {"group": "Swamp", "row": 0}, "offset": [0, 20, 0], "pause": 200})";
const char* const kMountainmanRide = R"(
    {"site": {"group": "Mountainman", "row": 16}, "offset": [250, 0, 0]},
    {"site": {"group": "Mountainman", "row": 16}, "offset": [10, 0, 0], "pause": 60},
    {"site": {"group": "Mountainman", "row": 16}, "offset": [300, 0, 0], "pause": 10},
    {"site": {"group": "Mountainman", "row": 16}, "offset": [10, 0, 0], "pause": 200})";

Scenario ride(const char* route, const std::string& events)
{
    return parseScenario(std::string(R"({"variant": "6h", "seed": 3, "clock": {"start": "08:00"}, "end": 420,
        "route": [)") + route + R"(],
        "events": [)" + events + "]}",
                         "claims");
}

std::string event(double at, const std::string& kind, const std::string& more = "")
{
    std::ostringstream text;
    text << R"({"at": )" << at << R"(, "event": ")" << kind << '"' << more << '}';
    return text.str();
}

TEST(Claims, FollowThePluginThroughDeathsHoldsAndSleepsAroundEveryPhase)
{
    int runs = 0, resets = 0;
    for (const double at : {25.0, 29.5, 31.0, 36.0, 45.0, 60.0, 62.0, 112.0, 115.0, 200.0}) {
        const std::vector<std::string> cases = {
            event(at, "kill-player") + "," + event(at + 3, "respawn-player"),
            event(at, "kill-player") + "," + event(at + 10, "respawn-player"),
            event(at, "kill-player") + "," + event(at + 40, "respawn-player"),
            event(at, "hold-on") + "," + event(at + 5, "hold-off"),
            event(at, "sleep", R"(, "hours": 6)"),
            event(at, "sleep", R"(, "hours": 3)"),
            event(at, "kill-player") + "," + event(at + 1, "sleep", R"(, "hours": 7)") + "," +
                event(at + 30, "respawn-player"),
            // A death close to the reset, which the sleep brings within its 12 s.
            event(at, "sleep", R"(, "hours": 6)") + "," + event(at + 9, "kill-player") + "," +
                event(at + 14, "respawn-player"),
        };
        for (const char* route : {kSwampRide, kMountainmanRide}) {
            for (const std::string& events : cases) {
                const Checked run = playChecked(ride(route, events));
                EXPECT_TRUE(run.failures.empty()) << route << "\n" << events << joined(run.failures);
                resets += run.resets;
                ++runs;
            }
        }
    }
    // The table reaches the cooldown's end in many of its runs, not by chance in one.
    EXPECT_GE(resets, runs / 3);
}

// The scenario that once told a death the plug-in never saw: the player dies while the approach
// lines play and is back before they end, so the plug-in never purges; its cooldown then runs out
// in a sleep by the camp.
TEST(Claims, ARespawnWithinTheLinesLeavesTheResetToTheCooldown)
{
    const Checked run = playChecked(ride(kSwampRide, event(40, "kill-player") + "," + event(48, "respawn-player") + "," +
                                              event(200, "sleep", R"(, "hours": 6)")));
    EXPECT_TRUE(run.failures.empty()) << joined(run.failures);
    std::vector<std::string> kinds;
    for (const json& e : run.events) {
        const std::string kind = e["event"];
        if (kind == "ambush" || kind == "cooldown-reset" || kind == "scan-resumed" || kind == "no-ambush" ||
            kind == "player-dead" || kind == "player-respawned")
            kinds.push_back(kind == "no-ambush" ? kind + " " + e["reason"].get<std::string>() : kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"ambush", "player-dead", "player-respawned", "no-ambush active",
                                               "cooldown-reset", "ambush"}));
}

// Every site in reach is told, in scan order, however close to the edge of its reach the player
// stands: the game is on hold from the first frame, so each gets the hold reason, once. Moved out
// of reach and back, the player is told again. Places: each site's own, moved along x to just
// inside and just outside the radius and along y, and the points between sites that share reach.
TEST(Claims, EverySiteInReachIsToldInScanOrder)
{
    struct Row {
        SiteGroup group;
        std::size_t row;
    };
    std::vector<Row> allSites;
    std::vector<Vec3> places;
    for (const SiteGroupRow& table : kSiteGroups) {
        for (std::size_t row = 0; row < table.sites.size(); ++row) {
            allSites.push_back({table.group, row});
            const Vec3 site = table.sites[row];
            for (const float dx : {-kTriggerRadius, -49.99f, 0.0f, 49.99f, kTriggerRadius})
                places.push_back({site.x + dx, site.y, site.z});
            places.push_back({site.x + 30, site.y - 39.9f, site.z});
        }
    }
    const struct {
        SiteGroup group;
        std::size_t a, b;
    } neighbours[] = {{SiteGroup::Duster, 13, 25}, {SiteGroup::Duster, 13, 30}, {SiteGroup::Duster, 25, 30},
                      {SiteGroup::Mountainman, 3, 6}, {SiteGroup::Mountainman, 15, 16}};
    for (const auto& pair : neighbours) {
        const Vec3 p = sitesOf(pair.group)[pair.a], q = sitesOf(pair.group)[pair.b];
        places.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
    }

    for (const Vec3& place : places) {
        Scenario scenario;
        scenario.source = "reach";
        scenario.variantHours = 6;
        scenario.route = {Waypoint{place, "here"}};
        ScenarioEvent hold;
        hold.kind = EventKind::HoldOn;
        ScenarioEvent away;
        away.kind = EventKind::RespawnPlayer;
        away.atSeconds = 0.5;
        away.position = Vec3{place.x, place.y, place.z + 1000};  // above every site
        ScenarioEvent back = away;
        back.atSeconds = 1;
        back.position = place;
        scenario.events = {hold, away, back};
        scenario.endSeconds = 1.5;

        std::vector<std::string> expected;
        for (const Row& site : allSites) {
            if (hookkit::hostDistance(place, sitesOf(site.group)[site.row]) < kTriggerRadius)
                expected.push_back(siteGroupName(site.group) + std::string(" ") + std::to_string(site.row) + " hold");
        }
        const std::vector<std::string> once = expected;
        expected.insert(expected.end(), once.begin(), once.end());
        const Checked run = playChecked(scenario);
        std::vector<std::string> told;
        for (const json& e : run.events) {
            if (e["event"] == "no-ambush")
                told.push_back(e["group"].get<std::string>() + " " + std::to_string(e["row"].get<std::size_t>()) + " " +
                               e["reason"].get<std::string>());
        }
        EXPECT_EQ(told, expected) << "at " << place.x << ", " << place.y << ", " << place.z;
        EXPECT_TRUE(run.failures.empty()) << joined(run.failures);
    }
}

TEST(Claims, FollowThePluginOverRandomisedRuns)
{
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const Checked run = playChecked(makeSoakScenario(seed, kCooldownMinutes / 60, 60'000));
        EXPECT_TRUE(run.failures.empty()) << "seed " << seed << joined(run.failures);
    }
}

}  // namespace
