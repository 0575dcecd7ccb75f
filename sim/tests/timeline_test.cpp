// Plays small scenarios through campspawn-sim and checks what its timeline says: sleeps that
// fast-forward the clock, why a site in reach stays quiet, each line's sequence, and each
// ambush's course in the summary.
#include <algorithm>

#include "golden_data.h"
#include "sim_run.h"

namespace {

int countLines(const std::string& text, const std::string& fragment)
{
    int count = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

// A day and more of sleep, in two sleeps, counts in full: the clock runs over frames as the
// game's does, so the plug-in reads every step and its 72 h count runs out.
TEST_F(SimTest, SleepsOfADayAndMoreRunTheCooldownOut)
{
    const SimRun run = play(writeScenario("sleeps.json", R"({
        "variant": "72h",
        "fight": {"range": 30, "secondsPerKill": 1},
        "route": [
            {"site": {"group": "Inbred", "row": 0}, "offset": [300, 0, 0]},
            {"site": {"group": "Inbred", "row": 0}, "offset": [10, 0, 0], "pause": 30},
            {"site": {"group": "Inbred", "row": 0}, "offset": [400, 0, 0], "pause": 60},
            {"site": {"group": "Inbred", "row": 0}, "offset": [10, 0, 0]}
        ],
        "events": [
            {"at": 150, "event": "sleep", "hours": 71},
            {"at": 320, "event": "sleep", "hours": 2}
        ]
    })").string());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ofKind(run.events, "wake").size(), 2u);
    ASSERT_EQ(ofKind(run.events, "cooldown-reset").size(), 1u);
    EXPECT_GE(ofKind(run.events, "cooldown-reset")[0]["minutesSinceAmbush"].get<int>(), 72 * 60);
    EXPECT_EQ(ofKind(run.events, "ambush").size(), 2u);
    expectPedsAccountedFor(run.events);
}

TEST_F(SimTest, ASiteInReachThatStaysQuietIsExplainedOnce)
{
    // Mountainman rows 15 and 16 lie about 37 apart: riding in from the east, row 15 comes in
    // reach first and spawns; row 16 then stays quiet while that ambush is on. A group is named
    // in any case, and told by its own name.
    const SimRun run = play(writeScenario("quiet.json", R"({
        "variant": "8h",
        "fight": false,
        "route": [
            {"site": {"group": "Mountainman", "row": 16}, "offset": [300, 0, 0]},
            {"site": {"group": "mountainMAN", "row": 16}, "offset": [10, 0, 0], "pause": 60}
        ]
    })").string());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<json> ambushes = ofKind(run.events, "ambush");
    ASSERT_EQ(ambushes.size(), 1u);
    EXPECT_EQ(ambushes[0]["row"], 15);
    const std::vector<json> quiet = ofKind(run.events, "no-ambush");
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_EQ(quiet[0]["group"], "Mountainman");
    EXPECT_EQ(quiet[0]["row"], 16);
    EXPECT_EQ(quiet[0]["reason"], "active");
    EXPECT_EQ(countLines(run.output, "in reach of Mountainman 16, no ambush: ambush #1 (Mountainman 15) is active"), 1)
        << run.output;
}

TEST_F(SimTest, EveryLineNamesItsSequenceAndTheSummaryEachAmbushsCourse)
{
    const SimRun run = play("");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output.rfind("game clock    game time  what happened\n", 0), 0u) << run.output.substr(0, 200);

    const std::set<std::string> sequences = {"member", "spawn", "approach", "victory", "departure"};
    for (const json& speech : ofKind(run.events, "speech"))
        EXPECT_TRUE(sequences.contains(speech["sequence"].get<std::string>())) << speech.dump();
    // Two ambushes at Duster 3: each member's call, and the approach lines of each.
    const int approach = static_cast<int>(golden::sequence(golden::Kind::Approach, SiteGroup::Duster).size());
    const int members = static_cast<int>(golden::formation().size());
    EXPECT_EQ(countLines(run.output, "  [approach] player says "), 2 * approach);
    EXPECT_EQ(countLines(run.output, "  [member] member "), 2 * members);

    const std::vector<json> summary = ofKind(run.events, "summary");
    ASSERT_EQ(summary.size(), 1u);
    const json& ambushes = summary[0]["ambushes"];
    ASSERT_EQ(ambushes.size(), 2u);
    EXPECT_EQ(ambushes[0]["outcome"], "won");
    EXPECT_EQ(ambushes[0]["lines"],
              (json{{"approach", approach},
                    {"victory", golden::sequence(golden::Kind::Victory, SiteGroup::Duster).size()},
                    {"departure", golden::sequence(golden::Kind::Departure, SiteGroup::Duster).size()}}));
    EXPECT_EQ(ambushes[0]["left"], (json{{"standing", 0}, {"dead", 0}}));
    EXPECT_EQ(ambushes[1]["outcome"], "under way at the end");
    EXPECT_EQ(ambushes[1]["left"], (json{{"standing", golden::formation().size()}, {"dead", 0}}));
    EXPECT_NE(run.output.find("  #1 Duster 3 at day 1 10:25: won after "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("median "), std::string::npos);
    EXPECT_NE(run.output.find("99th percentile "), std::string::npos);
    EXPECT_NE(run.output.find(" us (frames the script ran in,\n"), std::string::npos) << "every run timed";
}

// A run of more script runs than are timed in full says how many it timed and how they were
// chosen (a short one, like the default above, times them all).
TEST_F(SimTest, ALongRunSaysWhichOfItsRunsItTimed)
{
    const SimRun run = play(writeScenario("long.json", R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}], "end": 3400})").string());
    ASSERT_EQ(run.status, 0) << run.errors;
    const long long runs = ofKind(run.events, "summary").at(0)["scriptRuns"];
    ASSERT_GT(runs, 100'000);
    const std::string told = " of the frames the script\n                      ran in: the first 100000, then one in 16 at random, each counted\n";
    const std::size_t at = run.output.find(told);
    ASSERT_NE(at, std::string::npos) << run.output;
    const long long timed = std::stoll(run.output.substr(run.output.rfind('(', at) + 1));
    EXPECT_GT(timed, 100'000);
    EXPECT_LT(timed, 100'000 + (runs - 100'000) / 8);
}

TEST_F(SimTest, TheDeadPlayerAndATriggeredSiteAreReasonsToo)
{
    // Dies beside an ambush, respawns there: dead, then the site has triggered this cycle.
    const SimRun run = play(writeScenario("death-quiet.json", R"({
        "variant": "8h",
        "fight": false,
        "route": [
            {"site": {"group": "Swamp", "row": 0}, "offset": [0, 300, 0]},
            {"site": {"group": "Swamp", "row": 0}, "offset": [0, 20, 0], "pause": 120}
        ],
        "events": [
            {"at": 70, "event": "kill-player"},
            {"at": 90, "event": "respawn-player"}
        ]
    })").string());
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> reasons;
    for (const json& quiet : ofKind(run.events, "no-ambush"))
        reasons.push_back(quiet["reason"]);
    EXPECT_EQ(reasons, (std::vector<std::string>{"dead", "triggered"}));
}

}  // namespace
