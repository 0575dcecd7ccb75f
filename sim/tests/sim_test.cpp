// Plays scenarios through campspawn-sim and checks the events it logs with --json.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <regex>
#include <set>

#include "golden_data.h"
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
    EXPECT_EQ(ofKind(events, "created").size(), 2 * golden::formation().size());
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
    EXPECT_EQ(ofKind(events, "deleted").size(), golden::formation().size());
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

// Two runs of a scenario give the same log byte for byte, and the same timeline but for the
// CPU figures; another seed gives another log.
TEST_F(SimTest, SameScenarioAndSeedGiveTheSameEvents)
{
    const std::string scenario = CAMPSPAWN_SCENARIO_DIR "/long-walk.json";
    std::vector<std::string> logs, timelines;
    for (int run = 0; run < 2; ++run) {
        const SimRun played = play(scenario);
        ASSERT_EQ(played.status, 0) << played.errors;
        ASSERT_GE(ofKind(played.events, "ambush").size(), 1u);
        ASSERT_GE(ofKind(played.events, "speech").size(), 10u);
        logs.push_back(readFile(file("events.jsonl")));
        timelines.push_back(std::regex_replace(played.output, std::regex("median .* percentile [0-9.]+ us"), "CPU"));
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(timelines[0], timelines[1]);

    json reseeded = json::parse(readFile(scenario));
    reseeded["seed"] = reseeded.value("seed", 1) + 1;
    const SimRun other = play(writeScenario("reseeded.json", reseeded.dump()).string());
    ASSERT_EQ(other.status, 0) << other.errors;
    EXPECT_NE(readFile(file("events.jsonl")), logs[0]);
}

// Every position in the log is the shortest decimal that reads back as the same float; the first
// member stands at the golden site plus the formation's first offset, added in floats.
TEST_F(SimTest, LogPositionsAreTheShortestDecimalsOfTheirFloats)
{
    const SimRun run = play("");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string log = readFile(file("events.jsonl"));
    const auto shortest = [](float value) {
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    const std::regex position(R"re("(pos|site)":\[([^\]]*)\])re");
    int numbers = 0;
    for (auto match = std::sregex_iterator(log.begin(), log.end(), position); match != std::sregex_iterator(); ++match) {
        std::istringstream values((*match)[2].str());
        for (std::string value; std::getline(values, value, ',');) {
            EXPECT_EQ(value, shortest(std::strtof(value.c_str(), nullptr))) << (*match)[0];
            ++numbers;
        }
    }
    EXPECT_GT(numbers, 30);

    const golden::SiteRow& site = golden::site(SiteGroup::Duster, 3);
    const golden::Offset& first = golden::formation()[0];
    const std::string expected = "[" + shortest(site.x + first.dx) + "," + shortest(site.y + first.dy) + "," +
                                 shortest(site.z + first.dz) + "]";
    const std::vector<json> created = ofKind(run.events, "created");
    ASSERT_FALSE(created.empty());
    EXPECT_NE(log.find("\"ped\":" + created[0]["ped"].dump() + ",\"pos\":" + expected), std::string::npos) << expected;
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
    EXPECT_EQ(ofKind(run.events, "deleted").size(), golden::formation().size());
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
