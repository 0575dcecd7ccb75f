// Plays scenarios through campspawn-sim and checks the events it logs with --json.
#include <algorithm>
#include <set>

#include "sim_run.h"

namespace {

TEST_F(SimTest, DefaultScenarioAmbushesTheSameCampTwiceWithOneVictoryAndOneDeparture)
{
    const SimRun run = play("");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<json>& events = run.events;

    const std::vector<json> ambushes = ofKind(events, "ambush");
    ASSERT_EQ(ambushes.size(), 2u);
    EXPECT_EQ(ambushes[0]["group"], "Duster");
    EXPECT_EQ(ambushes[1]["group"], ambushes[0]["group"]);
    EXPECT_EQ(ambushes[1]["row"], ambushes[0]["row"]);
    EXPECT_EQ(ofKind(events, "created").size(), 10u);
    EXPECT_EQ(ofKind(events, "victory").size(), 1u);
    EXPECT_EQ(ofKind(events, "departure").size(), 1u);
    EXPECT_EQ(ofKind(events, "cooldown-reset").size(), 1u);

    // The first ambush's five bodies are cleared; the second ambush is still standing at the end.
    std::set<std::uint32_t> firstAmbush;
    for (const json& e : ofKind(events, "created")) {
        if (e["ambush"] == 0)
            firstAmbush.insert(e["ped"].get<std::uint32_t>());
    }
    for (const json& e : ofKind(events, "deleted")) {
        EXPECT_TRUE(firstAmbush.contains(e["ped"].get<std::uint32_t>()));
        EXPECT_EQ(e["reason"], "body-cleared");
    }
    EXPECT_EQ(ofKind(events, "deleted").size(), 5u);
    for (const json& e : ofKind(events, "left"))
        EXPECT_TRUE(e["alive"].get<bool>()) << e.dump();
    expectPedsAccountedFor(events);

    // Order: spawn, victory, departure, reset, second spawn.
    std::vector<std::string> milestones;
    for (const json& e : events) {
        const std::string kind = e["event"];
        if (kind == "ambush" || kind == "victory" || kind == "departure" || kind == "cooldown-reset")
            milestones.push_back(kind);
    }
    EXPECT_EQ(milestones, (std::vector<std::string>{"ambush", "victory", "departure", "cooldown-reset", "ambush"}));
}

TEST_F(SimTest, SameScenarioAndSeedGiveTheSameEvents)
{
    const SimRun first = play(CAMPSPAWN_SCENARIO_DIR "/long-walk.json");
    const SimRun second = play(CAMPSPAWN_SCENARIO_DIR "/long-walk.json");
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(first.events, second.events);
}

TEST_F(SimTest, DeathRemovesEveryMemberAndNothingSpawnsWhileThePlayerIsDead)
{
    const SimRun run = play(CAMPSPAWN_SCENARIO_DIR "/death.json");
    ASSERT_EQ(run.status, 0) << run.errors;

    std::set<std::uint32_t> alive;  // created and not yet deleted
    bool dead = false;
    int deaths = 0;
    for (const json& e : run.events) {
        const std::string kind = e["event"];
        if (kind == "player-dead") {
            dead = true;
            ++deaths;
        } else if (kind == "player-respawned") {
            EXPECT_TRUE(alive.empty()) << "members survived the player's death";
            dead = false;
        } else if (kind == "created") {
            EXPECT_FALSE(dead) << "spawned while the player is dead: " << e.dump();
            alive.insert(e["ped"].get<std::uint32_t>());
        } else if (kind == "ambush") {
            EXPECT_FALSE(dead) << e.dump();
        } else if (kind == "deleted") {
            EXPECT_EQ(e["reason"] == "player-dead", dead) << e.dump();
            alive.erase(e["ped"].get<std::uint32_t>());
        }
    }
    EXPECT_EQ(deaths, 1);
    // The camp is live again once the player is back: the cooldown ran out while he lay dead.
    EXPECT_EQ(ofKind(run.events, "ambush").size(), 2u);
    EXPECT_EQ(ofKind(run.events, "deleted").size(), 5u);
    expectPedsAccountedFor(run.events);
}

TEST_F(SimTest, NothingHappensWhileTheGameIsOnHold)
{
    const SimRun run = play(CAMPSPAWN_SCENARIO_DIR "/hold.json");
    ASSERT_EQ(run.status, 0) << run.errors;
    bool held = false, sawHold = false;
    std::string clockAtHold;
    for (const json& e : run.events) {
        const std::string kind = e["event"];
        if (kind == "hold-on") {
            held = sawHold = true;
            clockAtHold = e["clock"];
        } else if (kind == "hold-off") {
            EXPECT_EQ(e["clock"], clockAtHold) << "the clock ran on hold";
            held = false;
        } else if (kind != "speech") {
            // Only a sequence begun before the hold goes on: the tick tests the hold as it starts.
            EXPECT_FALSE(held) << "during hold: " << e.dump();
        }
    }
    EXPECT_TRUE(sawHold);
    EXPECT_EQ(ofKind(run.events, "victory").size(), 1u);
    expectPedsAccountedFor(run.events);
}

TEST_F(SimTest, EveryShippedScenarioRunsCleanAndAccountsForEveryPed)
{
    int played = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(CAMPSPAWN_SCENARIO_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const SimRun run = play(entry.path().string());
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_FALSE(ofKind(run.events, "ambush").empty());
        expectPedsAccountedFor(run.events);
        ++played;
    }
    EXPECT_GE(played, 4);
}

// Bad input: one line naming the file and the field or flag, status 2, and no output written.
TEST_F(SimTest, BadInputIsOneClearLineStatusTwoAndNoOutput)
{
    struct Case {
        const char* name;
        const char* scenario;  // written to bad.json; nullptr: no file
        std::vector<std::string> extraArgs;
        std::vector<std::string> expected;  // fragments of the message
    };
    const std::string valid = R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}]})";
    const std::vector<Case> cases = {
        {"not JSON", "{\"variant\": \"8h\",", {}, {"bad.json", "not valid JSON"}},
        {"unknown variant", R"({"variant": "9h", "route": [{"pos": [0, 0, 0]}]})", {}, {"bad.json", "variant", "9h"}},
        {"missing route", R"({"variant": "8h"})", {}, {"bad.json", "route", "missing"}},
        {"site row out of range", R"({"variant": "8h", "route": [{"site": {"group": "Swamp", "row": 2}}]})", {},
         {"bad.json", "route[0].site.row"}},
        {"unknown group", R"({"variant": "8h", "route": [{"site": {"group": "Pirate", "row": 0}}]})", {},
         {"bad.json", "route[0].site.group", "Pirate"}},
        {"typo in a field", R"({"variant": "8h", "route": [{"pos": [0, 0, 0], "paus": 3}]})", {},
         {"bad.json", "route[0].paus", "unknown field"}},
        {"bad event", R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}], "events": [{"at": 5, "event": "sleep"}]})",
         {}, {"bad.json", "events[0].hours", "missing"}},
        {"negative speed", R"({"variant": "8h", "speed": -2, "route": [{"pos": [0, 0, 0]}]})", {}, {"bad.json", "speed"}},
        {"unreadable file", nullptr, {}, {"bad.json", "cannot be read"}},
        {"unknown flag", valid.c_str(), {"--frob"}, {"--frob", "unknown flag"}},
        {"flag without value", valid.c_str(), {"--map"}, {"--map", "needs a file name"}},
        {"output in a missing directory", valid.c_str(), {"--map", "/nonexistent-dir/map.svg"}, {"--map", "/nonexistent-dir"}},
        {"a flag where the file name belongs", valid.c_str(), {"--map", "--help"}, {"--map", "not the flag --help"}},
        {"number beyond a double", R"({"variant": "8h", "route": [{"pos": [1e400, 0, 0]}]})", {},
         {"bad.json", "not valid JSON", "1e400"}},
        {"event beyond 30 days", R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}], "events": [{"at": 1e12, "event": "hold-on"}]})",
         {}, {"bad.json", "events[0].at", "30 days"}},
        {"route too slow to finish", R"({"variant": "8h", "speed": 1e-9, "route": [{"pos": [0, 0, 0]}, {"pos": [100, 0, 0]}]})",
         {}, {"bad.json", "route", "at most 30"}},
        {"clock with a sign", R"({"variant": "8h", "clock": {"start": "+1:-0"}, "route": [{"pos": [0, 0, 0]}]})", {},
         {"bad.json", "clock.start"}},
        {"clock with a space", R"({"variant": "8h", "clock": {"start": " 10:05"}, "route": [{"pos": [0, 0, 0]}]})", {},
         {"bad.json", "clock.start"}},
        {"map over the scenario", valid.c_str(), {"--map", file("bad.json").string()}, {"--map", "is the scenario file"}},
        {"offset without a site", R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}], "events": [{"at": 1, "event": "hold-on", "offset": [1, 2, 3]}]})",
         {}, {"bad.json", "events[0].offset", "respawn-player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file("bad.json"));
        if (c.scenario != nullptr)
            writeScenario("bad.json", c.scenario);
        std::vector<std::string> args = {file("bad.json").string(), "--json", file("events.jsonl").string()};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        const SimRun run = runSim(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        for (const std::string& fragment : c.expected)
            EXPECT_NE(run.errors.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in " << run.errors;
        EXPECT_FALSE(fs::exists(file("events.jsonl")));
    }

    fs::create_directory(file("scenarios.d"));
    const SimRun run = runSim({file("scenarios.d").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("is a directory"), std::string::npos) << run.errors;
}

// An output that fails to write is reported, and the outputs after it are not written: an
// existing map keeps its contents.
TEST_F(SimTest, AFailedOutputStopsTheOthersAndKeepsWhatWasThere)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fail a write";
    writeScenario("map.svg", "old map");
    const SimRun run = runSim({"--json", "/dev/full", "--map", file("map.svg").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "campspawn-sim: --json /dev/full: cannot be written\n");
    EXPECT_EQ(readFile(file("map.svg")), "old map");
}

}  // namespace
