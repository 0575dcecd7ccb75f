// A live ride against the built 8 h plug-in, its inputs given at set frames: the scenario file it
// writes, played by campspawn-sim, gives the same event log, byte for byte, and the same
// timeline.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "engine/live_ride.h"
#include "engine/site_names.h"
#include "playground/live_session.h"
#include "sim_run.h"

namespace {

struct Input {
    long long frame;  // given after this frame, for the next
    std::function<void(LiveRide&)> give;
};

struct Ride {
    SimStatus status = SimStatus::Running;
    std::string text;  // the timeline as printed
    std::string log;   // the event log
    std::string scenario;
};

// Plays the ride from `start` with `inputs`, stopping after `frames`.
Ride ride(const std::string& start, const std::vector<Input>& inputs, long long frames)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* text = open_memstream(&buffer, &size);
    Ride played;
    {
        Timeline timeline(text);
        SimOptions options;
        options.pluginPath = CAMPSPAWN_PLUGIN_DIR "/campspawn-8h.so";
        LiveRide live(start, options, timeline);
        played.status = live.start();
        std::size_t next = 0;
        for (long long frame = 0; frame < frames && played.status == SimStatus::Running; ++frame) {
            for (; next < inputs.size() && inputs[next].frame == frame; ++next)
                inputs[next].give(live);
            played.status = live.step();
        }
        if (played.status == SimStatus::Running)
            played.status = live.stop();
        played.log = timeline.jsonLines();
        played.scenario = live.scenarioText();
    }
    std::fclose(text);
    played.text.assign(buffer, size);
    std::free(buffer);
    return played;
}

// The lines of a timeline that do not vary from run to run: not the CPU time, nor where the
// outputs went.
std::string steadyLines(const std::string& text)
{
    std::istringstream in(text);
    std::string steady, line;
    bool cpu = false;
    while (std::getline(in, line)) {
        if (line.find("CPU/frame") != std::string::npos)
            cpu = true;
        else if (cpu && line.starts_with("                      "))
            continue;
        else
            cpu = false;
        if (!cpu && line.find("written to") == std::string::npos)
            steady += line + "\n";
    }
    return steady;
}

const std::string kStart = R"({"name": "A live ride", "variant": "8h", "seed": 4, "clock": {"start": "09:00"},
    "route": [{"site": {"group": "Swamp", "row": 0}, "offset": [0, 250, 0]}]})";

using Gait = LiveRide::Gait;

class LiveRideTest : public SimTest {};

// Every input once: ride into an ambush, stop, kill members, die and come back, walk, turn, ride
// on past a waypoint far ahead, sleep, hold; the replay of the file it writes is the same run.
TEST_F(LiveRideTest, TheScenarioItWritesReplaysToTheSameLog)
{
    const auto steer = [](double heading, Gait gait) { return [=](LiveRide& live) { live.steer(heading, gait); }; };
    const auto happen = [](json event) {
        return [event](LiveRide& live) { ASSERT_EQ(live.happen(event), ""); };
    };
    const std::vector<Input> inputs = {
        {0, steer(180, Gait::Ride)},
        {870, steer(180, Gait::Stand)},
        {1500, happen({{"event", "kill-members"}, {"count", 2}})},
        {1800, happen({{"event", "kill-player"}})},
        {1801, steer(90, Gait::Ride)},  // the dead go nowhere
        {2100, happen({{"event", "respawn-player"}})},
        {2200, steer(0, Gait::Walk)},
        {2500, steer(90, Gait::Ride)},
        {2501, steer(75, Gait::Ride)},
        {2600, steer(60, Gait::Ride)},
        {5000, steer(60, Gait::Stand)},
        {5100, happen({{"event", "sleep"}, {"hours", 8}})},
        {5700, happen({{"event", "hold-on"}})},
        {5800, steer(270, Gait::Walk)},
        {6000, happen({{"event", "hold-off"}})},
    };
    const Ride live = ride(kStart, inputs, 7000);
    ASSERT_EQ(live.status, SimStatus::Done);

    const fs::path scenario = writeScenario("ride.json", live.scenario);
    const SimRun replay = runSim({scenario.string(), "--strict", "--json", file("events.jsonl").string()});
    ASSERT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(replay.errors, "");
    EXPECT_EQ(readFile(file("events.jsonl")), live.log);
    EXPECT_EQ(steadyLines(replay.output), steadyLines(live.text));

    // The ride did what its inputs say.
    std::map<std::string, int> kinds;
    for (const json& event : replay.events)
        ++kinds[event["event"].get<std::string>()];
    EXPECT_GE(kinds["ambush"], 1);
    EXPECT_EQ(kinds["player-dead"], 1);
    EXPECT_EQ(kinds["player-respawned"], 1);
    EXPECT_EQ(kinds["sleep"], 1);
    EXPECT_EQ(kinds["hold-on"], 1);
    EXPECT_GE(kinds["waypoint"], 1);  // the waypoint far ahead, reached on the long ride
    EXPECT_GE(kinds["member-dead"], 2);
}

// Inputs that would do nothing are refused with the reason, and leave no trace in the file.
TEST_F(LiveRideTest, AnEventThatWouldDoNothingIsRefused)
{
    SimOptions options;
    options.pluginPath = CAMPSPAWN_PLUGIN_DIR "/campspawn-8h.so";
    Timeline timeline(nullptr);
    LiveRide live(kStart, options, timeline);
    ASSERT_EQ(live.start(), SimStatus::Running);
    EXPECT_EQ(live.happen({{"event", "respawn-player"}}), "the player is alive");
    EXPECT_EQ(live.happen({{"event", "hold-off"}}), "the game is not on hold");
    EXPECT_EQ(live.happen({{"event", "kill-player"}}), "");
    EXPECT_EQ(live.happen({{"event", "kill-player"}}), "the player is already dead");
    EXPECT_EQ(live.happen({{"event", "hold-on"}}), "");
    EXPECT_EQ(live.happen({{"event", "hold-on"}}), "the game is already on hold");
    EXPECT_THROW(live.happen({{"event", "dance"}}), ScenarioError);
    live.step();
    EXPECT_TRUE(live.world().playerDead());
    EXPECT_TRUE(live.world().onHold());
    EXPECT_EQ(json::parse(live.scenarioText())["events"].size(), 2u);
}

// The session a page plays: each event handed over once, with its line; the members where the
// world has them; the outputs of the ride once it is over, its replay page among them.
TEST_F(LiveRideTest, TheSessionHandsEachEventOverOnceAndWritesTheOutputs)
{
    SimOptions options;
    options.pluginPath = CAMPSPAWN_PLUGIN_DIR "/campspawn-8h.so";
    LiveSession session(kStart, options);
    ASSERT_EQ(session.start(), SimStatus::Running);
    session.ride().steer(180, Gait::Ride);
    std::vector<json> handed;
    std::string printed;
    json state;
    for (int i = 0; i < 30; ++i) {
        if (i == 29)
            session.ride().steer(180, Gait::Stand);  // by Swamp 0, after 870 frames
        state = json::parse(session.play(i < 29 ? 30 : 930));
        for (const json& event : state["events"])
            handed.push_back(event);
        printed += state["timeline"].get<std::string>();
    }
    EXPECT_EQ(state["status"], "running");
    EXPECT_EQ(state["frame"], 1800);
    EXPECT_EQ(state["clock"], "09:30");
    EXPECT_EQ(state["gait"], "stand");
    // Swamp 0's gang where the world has them, each standing or dead.
    ASSERT_EQ(state["members"].size(), 5u);
    for (const json& member : state["members"]) {
        EXPECT_EQ(member["ambush"], 0);
        EXPECT_LT(std::hypot(member["pos"][0].get<double>() - 1638.147, member["pos"][1].get<double>() + 993.645), 5);
    }
    EXPECT_EQ(state["cycle"]["state"], "active");
    state = json::parse(session.stop());
    EXPECT_EQ(state["status"], "done");
    for (const json& event : state["events"])
        handed.push_back(event);
    printed += state["timeline"].get<std::string>();
    EXPECT_EQ(printed, session.timelineText());
    EXPECT_EQ(state["time"], "0:01:00.0");

    std::vector<json> logged;
    std::istringstream log(session.eventLog());
    for (std::string line; std::getline(log, line);)
        logged.push_back(json::parse(line));
    ASSERT_EQ(handed.size(), logged.size());
    for (std::size_t i = 0; i < logged.size(); ++i) {
        EXPECT_FALSE(handed[i]["text"].get<std::string>().empty());
        handed[i].erase("text");
        EXPECT_EQ(handed[i], logged[i]) << i;
    }
    EXPECT_EQ(logged.back()["event"], "summary");
    EXPECT_TRUE(session.timelineText().starts_with("game clock"));
    const std::string page = session.replayPage();
    EXPECT_NE(page.find("<html"), std::string::npos);
    EXPECT_NE(page.find("\"event\":\"summary\""), std::string::npos);
}

// A start that is not one waypoint is refused as a scenario file's fault would be.
TEST_F(LiveRideTest, TheStartIsOneWaypoint)
{
    SimOptions options;
    Timeline timeline(nullptr);
    for (const std::string start : {R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}, {"pos": [1, 0, 0]}]})",
                                    R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}], "end": 5})",
                                    R"({"variant": "9h", "route": [{"pos": [0, 0, 0]}]})", "{"}) {
        SCOPED_TRACE(start);
        EXPECT_THROW(LiveRide(start, options, timeline), ScenarioError);
    }
}

}  // namespace
