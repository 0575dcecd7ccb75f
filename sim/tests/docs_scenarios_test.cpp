// Plays shipped scenarios from scenarios/ with --strict and checks that each timeline shows what
// the scenario's description promises.
#include <algorithm>

#include "golden_data.h"
#include "sim_run.h"

namespace {

class SimShippedScenarioTest : public SimTest {
protected:
    // Plays scenarios/<name> with --strict: any warning fails the run.
    SimRun playShipped(const std::string& name) const
    {
        return runSim({(fs::path(CAMPSPAWN_SCENARIO_DIR) / name).string(), "--strict", "--json",
                       file("events.jsonl").string()});
    }
};

double timeOf(const json& event) { return event["t"].get<double>(); }

// Swamp camp 0 on the 6 h variant, twice: the cooldown runs out while the player waits at a
// waypoint (no sleep), and the player speaks the members' lines too.
TEST_F(SimShippedScenarioTest, SwampCampAgainAfterTheCooldownIsWaitedOut)
{
    const SimRun run = playShipped("swamp-wait.json");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");

    const std::vector<json> ambushes = ofKind(run.events, "ambush");
    ASSERT_EQ(ambushes.size(), 2u);
    for (const json& ambush : ambushes) {
        EXPECT_EQ(ambush["group"], "Swamp");
        EXPECT_EQ(ambush["row"], 0);
    }

    EXPECT_TRUE(ofKind(run.events, "sleep").empty());
    const std::vector<json> resets = ofKind(run.events, "cooldown-reset");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_GE(resets[0]["minutesSinceAmbush"].get<int>(), 6 * 60);
    EXPECT_GT(timeOf(resets[0]), timeOf(ambushes[0]));
    EXPECT_LT(timeOf(resets[0]), timeOf(ambushes[1]));

    // The reset falls within the 700 s wait at waypoint 2.
    const std::vector<json> waypoints = ofKind(run.events, "waypoint");
    const auto wait = std::find_if(waypoints.begin(), waypoints.end(), [](const json& w) { return w["index"] == 2; });
    ASSERT_NE(wait, waypoints.end());
    EXPECT_GT(timeOf(resets[0]), timeOf(*wait));
    EXPECT_LT(timeOf(resets[0]), timeOf(*wait) + 700);

    // The spawn lines are the player's, tagged and counted as his.
    std::size_t spawnLines = 0;
    for (const json& speech : ofKind(run.events, "speech")) {
        EXPECT_EQ(speech["speaker"], "player") << speech.dump();
        spawnLines += speech["sequence"] == "spawn";
    }
    EXPECT_EQ(spawnLines, 2 * golden::formation().size());
    EXPECT_EQ(run.output.find("[member]"), std::string::npos);
    EXPECT_NE(run.output.find(" by the player (" + std::to_string(spawnLines) + " of them as members appeared), 0 by members\n"),
              std::string::npos)
        << run.output;

    const std::vector<json> summary = ofKind(run.events, "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]["memberLines"], 0);
    for (const json& ambush : summary[0]["ambushes"])
        EXPECT_EQ(ambush["outcome"], "won") << ambush.dump();
    EXPECT_TRUE(ofKind(run.events, "left").empty());
    expectPedsAccountedFor(run.events);
}

// Swamp camp 0 on the 24 h variant: the player dies within the approach lines and is back before
// they end, so the plug-in never purges; its cooldown runs out in a sleep by the camp. The
// explanations follow the plug-in: a reset, no scan resumed after a death, and no "triggered"
// before the second ambush.
TEST_F(SimShippedScenarioTest, ARespawnWithinTheLinesIsNoDeathToThePlugin)
{
    const SimRun run = playShipped("swamp-respawn.json");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> told;
    for (const json& event : run.events) {
        const std::string kind = event["event"];
        if (kind == "no-ambush")
            told.push_back(kind + " " + event["reason"].get<std::string>());
        else if (kind == "ambush" || kind == "deleted" || kind == "cooldown-reset" || kind == "scan-resumed" ||
                 kind == "player-dead" || kind == "player-respawned" || kind == "sleep")
            told.push_back(kind == "deleted" ? kind + " " + event["reason"].get<std::string>() : kind);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"ambush", "player-dead", "player-respawned", "deleted body-cleared",
                                              "deleted body-cleared", "deleted body-cleared", "deleted body-cleared",
                                              "deleted body-cleared", "no-ambush active", "sleep", "cooldown-reset",
                                              "ambush"}));
    const std::vector<json> resets = ofKind(run.events, "cooldown-reset");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_GE(resets[0]["minutesSinceAmbush"].get<int>(), 24 * 60);
    EXPECT_NE(run.output.find("COOLDOWN RESET: every site live again, "), std::string::npos);
    const std::vector<json> summary = ofKind(run.events, "summary");
    ASSERT_EQ(summary.size(), 1u);
    for (const json& ambush : summary[0]["ambushes"])
        EXPECT_EQ(ambush["outcome"], "won") << ambush.dump();
    expectPedsAccountedFor(run.events);
}

// Swamp camps 0 and 1 on the 6 h variant: a death after the approach lines ends the first ambush;
// back where he fell, the camp stays quiet for this cycle; the next camp's ambush, in the same
// cycle, has no approach lines; after the reset in the sleep the third has them again.
TEST_F(SimShippedScenarioTest, AfterADeathTheCycleGoesOnUntilTheReset)
{
    const SimRun run = playShipped("swamp-death.json");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> told;
    for (const json& event : run.events) {
        const std::string kind = event["event"];
        if (kind == "ambush")
            told.push_back(kind + " " + event["group"].get<std::string>() + " " + std::to_string(event["row"].get<int>()));
        else if (kind == "no-ambush")
            told.push_back(kind + " " + event["reason"].get<std::string>());
        else if (kind == "cooldown-reset" || kind == "scan-resumed" || kind == "player-dead" || kind == "player-respawned")
            told.push_back(kind);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"ambush Swamp 0", "player-dead", "no-ambush dead", "player-respawned",
                                              "scan-resumed", "no-ambush triggered", "ambush Swamp 1", "cooldown-reset",
                                              "ambush Swamp 1"}));
    const std::vector<json> summary = ofKind(run.events, "summary");
    ASSERT_EQ(summary.size(), 1u);
    const json& ambushes = summary[0]["ambushes"];
    ASSERT_EQ(ambushes.size(), 3u);
    const int approach = static_cast<int>(golden::sequence(golden::Kind::Approach, SiteGroup::Swamp).size());
    EXPECT_EQ(ambushes[0]["lines"]["approach"], approach);
    EXPECT_EQ(ambushes[1]["lines"]["approach"], 0);
    EXPECT_EQ(ambushes[2]["lines"]["approach"], approach);
    expectPedsAccountedFor(run.events);
}

// Bandito camp 0: a hold with one member standing stops the fight; the player dies after the
// first victory line, the rest are still spoken, and only then are the bodies removed.
TEST_F(SimShippedScenarioTest, LinesUnderWayOutlastTheHoldAndThePlayersDeath)
{
    const SimRun run = playShipped("death-mid-lines.json");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(ofKind(run.events, "ambush").size(), 1u);

    const std::vector<json> holdOn = ofKind(run.events, "hold-on");
    const std::vector<json> holdOff = ofKind(run.events, "hold-off");
    ASSERT_EQ(holdOn.size(), 1u);
    ASSERT_EQ(holdOff.size(), 1u);
    EXPECT_EQ(holdOn[0]["clock"], holdOff[0]["clock"]);
    const std::vector<json> falls = ofKind(run.events, "member-dead");
    ASSERT_EQ(falls.size(), golden::formation().size());
    for (const json& fall : falls) {
        EXPECT_EQ(fall["cause"], "fight");
        EXPECT_FALSE(timeOf(fall) > timeOf(holdOn[0]) && timeOf(fall) < timeOf(holdOff[0])) << fall.dump();
    }
    EXPECT_EQ(falls[3]["standing"], 1);
    EXPECT_LT(timeOf(falls[3]), timeOf(holdOn[0]));
    EXPECT_GT(timeOf(falls[4]), timeOf(holdOff[0]));

    const std::vector<json> victory = ofKind(run.events, "victory");
    const std::vector<json> death = ofKind(run.events, "player-dead");
    ASSERT_EQ(victory.size(), 1u);
    ASSERT_EQ(death.size(), 1u);
    EXPECT_GT(timeOf(death[0]), timeOf(victory[0]));

    std::vector<json> victoryLines;
    for (const json& speech : ofKind(run.events, "speech")) {
        if (speech["sequence"] == "victory")
            victoryLines.push_back(speech);
    }
    ASSERT_EQ(victoryLines.size(), golden::sequence(golden::Kind::Victory, SiteGroup::Bandito).size());
    EXPECT_LT(timeOf(victoryLines.front()), timeOf(death[0]));
    const double lastLine = timeOf(victoryLines.back());
    EXPECT_GT(lastLine, timeOf(death[0]));

    const std::vector<json> deleted = ofKind(run.events, "deleted");
    ASSERT_EQ(deleted.size(), golden::formation().size());
    for (const json& removal : deleted) {
        EXPECT_EQ(removal["reason"], "player-dead");
        EXPECT_EQ(removal["alive"], false);
        EXPECT_GE(timeOf(removal), lastLine);
    }

    const std::vector<json> quiet = ofKind(run.events, "no-ambush");
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_EQ(quiet[0]["reason"], "dead");
    EXPECT_EQ(quiet[0]["group"], "Bandito");
    EXPECT_EQ(quiet[0]["row"], 0);
    EXPECT_EQ(ofKind(run.events, "player-respawned").size(), 1u);
    expectPedsAccountedFor(run.events);
}

}  // namespace
