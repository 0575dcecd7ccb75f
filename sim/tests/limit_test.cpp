// The limit of game time: the least game time a scenario needs, refused up front when beyond the
// limit, and runs against the plug-in with the limit lowered to seconds: ending on the limit's
// own frame finishes, going past it is cut there with everything found up to the cut kept.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/simulation.h"
#include "engine/plan.h"
#include "engine/scenario_file.h"
#include "sim_run.h"
#include "cli/svg_map.h"

namespace {

constexpr long long kFps = kFramesPerSecond;
constexpr double kLimitSeconds = 30.0 * 24 * 3600;

// A scenario of `fields`, standing at one place unless they give a route.
std::string scenarioWith(const std::string& fields)
{
    const bool route = fields.find("\"route\"") != std::string::npos;
    return R"({"variant": "8h")" + std::string(route ? "" : R"(, "route": [{"pos": [0, 0, 0]}])") + fields + "}";
}

TEST(LeastGameTime, FindsWhatDecidesAndRefusesWhatCannotFinish)
{
    struct Case {
        const char* name;
        std::string fields;
        long long frames;      // the least frames expected
        const char* field;     // what decides them
        bool withinLimit;
    };
    const long long tail = kTailSeconds * kFps;
    const std::string limit = std::to_string(static_cast<long long>(kLimitSeconds));
    const std::string oneMinuteShort = std::to_string(static_cast<long long>(kLimitSeconds) - 60);
    const std::vector<Case> cases = {
        {"end at the limit", R"(, "end": )" + limit, kMaxFrames, "end", true},
        {"end decides, whatever the route", R"(, "route": [{"pos": [0, 0, 0], "pause": 2592000}], "end": 10)",
         10 * kFps, "end", true},
        {"last event a minute short of the limit", R"(, "events": [{"at": )" + oneMinuteShort + R"(, "event": "hold-on"}, {"at": )" +
             oneMinuteShort + R"(, "event": "hold-off"}])",
         kMaxFrames, "events[1]", true},
        {"last event at the limit, no end", R"(, "events": [{"at": )" + limit + R"(, "event": "kill-player"}])",
         kMaxFrames + tail, "events[0]", false},
        {"pause of the whole limit", R"(, "route": [{"pos": [0, 0, 0], "pause": 2592000}])",
         kMaxFrames - 1 + tail, "route", false},
        // 70 s of riding after a hold that lasts until a minute before the limit.
        {"hold delays the route", R"(, "route": [{"pos": [0, 0, 0]}, {"pos": [490, 0, 0]}], "events": [{"at": 0, "event": "hold-on"}, {"at": )" +
             oneMinuteShort + R"(, "event": "hold-off"}])",
         kMaxFrames - tail + 70 * kFps - 1 + tail, "route", false},
        // A sleep of 720 h takes 43200 frames; the route stands still meanwhile.
        {"sleep delays the route", R"(, "route": [{"pos": [0, 0, 0]}, {"pos": [70, 0, 0]}], "events": [{"at": 0, "event": "sleep", "hours": 720}])",
         1 + 43200 + 10 * kFps - 1 + tail, "route", true},
        {"sleep outlasts the last event", R"(, "events": [{"at": 2591000, "event": "sleep", "hours": 720}, {"at": 2591100, "event": "hold-on"}, {"at": 2591101, "event": "hold-off"}])",
         2591000 * kFps + 30 + 43200 - 1 + tail, "events[0]", false},
        {"a dead player ends the route", R"(, "route": [{"pos": [0, 0, 0]}, {"pos": [0, 0, 0], "pause": 2592000}], "events": [{"at": 5, "event": "kill-player"}])",
         5 * kFps + tail, "events[0]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scenario scenario = parseScenario(scenarioWith(c.fields), "s.json");
        const GameTimeNeeded needed = leastGameTime(scenario);
        EXPECT_NEAR(static_cast<double>(needed.frames), static_cast<double>(c.frames), 1.0);
        EXPECT_EQ(needed.field, c.field);
        const std::string problem = limitProblem(scenario);
        EXPECT_EQ(problem.empty(), c.withinLimit) << problem;
        if (!c.withinLimit) {
            EXPECT_EQ(problem.rfind("s.json: " + needed.field + ": the run needs at least ", 0), 0u) << problem;
        }
    }

    const Scenario atLimit =
        parseScenario(scenarioWith(R"(, "events": [{"at": )" + limit + R"(, "event": "kill-player"}])"), "s.json");
    EXPECT_EQ(limitProblem(atLimit),
              "s.json: events[0]: the run needs at least 720:01:00.0 of game time (kill-player at 2592000 s, then 60 s "
              "more), beyond the limit of 30 days of game time; an \"end\" within the limit stops it there");
    EXPECT_EQ(limitProblem(parseScenario(scenarioWith(R"(, "end": 20.5)"), "s.json"), 600),
              "s.json: end: 20.5 s is beyond the limit of 0:00:20.0 of game time");
}

// A ride to a Duster camp and a minute's wait there: an ambush spawns at about 50 s and its fight
// runs to about 77 s.
Scenario campRide(const std::string& fields)
{
    return parseScenario(R"({
  "name": "camp ride", "variant": "8h", "seed": 1,
  "route": [
    {"site": {"group": "Duster", "row": 3}, "offset": [400, 0, 0]},
    {"site": {"group": "Duster", "row": 3}, "offset": [20, 0, 0], "pause": 60}
  ])" + fields + "}",
                         "camp.json");
}

struct Played {
    SimStatus status;
    std::string error;
    std::string text;  // the timeline as printed
    std::vector<json> events;
    std::string map;
};

Played play(const Scenario& scenario, long long frameLimit)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* text = open_memstream(&buffer, &size);
    Played played;
    {
        Timeline timeline(text);
        SimOptions options;
        options.pluginPath = CAMPSPAWN_PLUGIN_DIR "/campspawn-8h.so";
        options.frameLimit = frameLimit;
        played.status = runSimulation(scenario, options, timeline, &played.error);
        played.events = timeline.events();
        played.map = mapSvg(scenario, timeline.events());
    }
    std::fclose(text);
    played.text.assign(buffer, size);
    std::free(buffer);
    return played;
}

TEST(FrameLimit, ARunEndingOnTheLimitsFrameFinishes)
{
    const Played run = play(campRide(R"(, "end": 60)"), 60 * kFps);
    ASSERT_EQ(run.status, SimStatus::Done) << run.error;
    EXPECT_TRUE(ofKind(run.events, "cut").empty());
    const std::vector<json> summary = ofKind(run.events, "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]["frames"], 60 * kFps);
    EXPECT_FALSE(summary[0].contains("cut"));
    EXPECT_EQ(run.text.find("RUN CUT"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find(" cut: "), std::string::npos) << run.text;
    EXPECT_EQ(run.map.find("Run cut"), std::string::npos);
}

TEST(FrameLimit, ARunPastTheLimitIsCutThereKeepingWhatItFound)
{
    const Played run = play(campRide(""), 60 * kFps);
    ASSERT_EQ(run.status, SimStatus::Cut) << run.error;
    EXPECT_EQ(run.error, "camp.json: the run reached the limit of 0:01:00.0 of game time before the scenario "
                         "finished, and was cut there");

    // The log up to the cut, the ambush under way at the cut among it; then the cut, the members
    // left standing and the summary, which says so.
    EXPECT_EQ(ofKind(run.events, "ambush").size(), 1u);
    const std::vector<json> cut = ofKind(run.events, "cut");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0]["t"], 60.0);
    EXPECT_EQ(cut[0]["limit"], 60.0);
    const auto cutAt = std::find(run.events.begin(), run.events.end(), cut[0]);
    EXPECT_TRUE(std::all_of(cutAt + 1, run.events.end(), [](const json& e) {
        return e["event"] == "left" || e["event"] == "summary";
    }));
    EXPECT_FALSE(ofKind(run.events, "left").empty());
    EXPECT_EQ(run.events.back()["event"], "summary");
    EXPECT_EQ(run.events.back()["cut"], true);
    EXPECT_EQ(run.events.back()["frames"], 60 * kFps);
    expectPedsAccountedFor(run.events);

    EXPECT_NE(run.text.find("RUN CUT: the limit of 0:01:00.0 of game time reached before the scenario finished"),
              std::string::npos)
        << run.text;
    EXPECT_NE(run.text.find("  cut:                at the limit of game time, before the scenario finished"),
              std::string::npos)
        << run.text;
    EXPECT_NE(run.text.find("under way at the end"), std::string::npos) << run.text;
    EXPECT_NE(run.map.find(">Run cut at the limit of game time on day 1 10:30, before the scenario finished</text>"),
              std::string::npos);
}

// The least game time is never more than a run takes, and where the route decides it, within a
// second of it. Where the last event decides it is exact: with the limit there the run finishes,
// a frame less cuts it.
TEST(FrameLimit, TheLeastGameTimeIsReachedByTheRun)
{
    for (const char* fields :
         {R"(, "events": [{"at": 30, "event": "hold-on"}, {"at": 45, "event": "hold-off"}, {"at": 50, "event": "sleep", "hours": 2}])",
          R"(, "events": [{"at": 10, "event": "kill-player"}, {"at": 20, "event": "respawn-player"}])"}) {
        SCOPED_TRACE(fields);
        const Scenario scenario = campRide(fields);
        const GameTimeNeeded needed = leastGameTime(scenario);
        EXPECT_EQ(needed.field, "route");
        const Played run = play(scenario, kMaxFrames);
        ASSERT_EQ(run.status, SimStatus::Done) << run.error;
        const long long frames = run.events.back()["frames"].get<long long>();
        EXPECT_LE(needed.frames, frames);
        EXPECT_GE(needed.frames, frames - kFps);
    }
    const Scenario late = campRide(R"(, "events": [{"at": 250, "event": "kill-members"}])");
    const GameTimeNeeded needed = leastGameTime(late);
    EXPECT_EQ(needed.field, "events[0]");
    EXPECT_EQ(needed.frames, (250 + kTailSeconds) * kFps);
    EXPECT_EQ(play(late, needed.frames).status, SimStatus::Done);
    EXPECT_EQ(play(late, needed.frames - 1).status, SimStatus::Cut);
}

// On the command line a scenario that cannot finish within the limit is refused before anything
// runs: one line naming the file and the field, status 2, nothing written.
TEST_F(SimTest, AScenarioBeyondTheLimitIsRefusedUpFront)
{
    writeScenario("far.json", scenarioWith(R"(, "events": [{"at": 2592000, "event": "hold-on"}, {"at": 2592000, "event": "hold-off"}])"));
    const SimRun run = runSim({file("far.json").string(), "--json", file("events.jsonl").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors.rfind("campspawn-sim: " + file("far.json").string() + ": events[1]: the run needs at least 720:01:00.0", 0), 0u)
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(fs::exists(file("events.jsonl")));
}

}  // namespace
