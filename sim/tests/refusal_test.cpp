// The scenario reader's refusals and warnings, in one table: each row is a scenario file and the
// exact line the sim prints for it. A refusal is that line, status 2 and no output written; a
// warning (a line that --strict makes "... (an error with --strict)") is printed as a warning
// and the run goes on without --strict.
#include "golden_data.h"
#include "sim_run.h"

namespace {

// A scenario of one 10 s leg and a 2 s pause, with these events and top-level fields.
std::string withEvents(const std::string& events, const std::string& more = "")
{
    return R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}, {"pos": [70, 0, 0], "pause": 2}], "events": [)" + events +
           "]" + more + "}";
}

const std::string kHoldForGood = R"( is never followed by a hold-off, and with no "end" the run could never finish: )"
                                 R"(the world stands still on hold before the route is done)";
const std::string kStrict = " (an error with --strict)";

struct Refusal {
    const char* name;
    std::string scenario;
    std::string line;  // after "campspawn-sim: <file>: "
};

const std::vector<Refusal>& refusals()
{
    static const std::vector<Refusal> rows = {
        // The document.
        {"not JSON", "{\"variant\": \"8h\",",
         "not valid JSON: parse error at line 1, column 18: syntax error while parsing object key - unexpected end of input; expected string literal"},
        {"number beyond a double", R"({"variant": "8h", "route": [{"pos": [1e400, 0, 0]}]})",
         "not valid JSON: number overflow parsing '1e400'"},
        {"key twice at the top", R"({"variant": "8h", "seed": 1, "route": [{"pos": [0, 0, 0]}], "seed": 2})",
         R"((top level): duplicate key "seed")"},
        // The arrays inside route[0] and route[1] must not move the count of waypoints.
        {"key twice in a waypoint",
         R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}, {"pos": [1, 2, 3], "pause": 1, "pause": 2}]})",
         R"(route[1]: duplicate key "pause")"},
        {"key twice in a nested object",
         withEvents(R"({"at": 1, "event": "kill-player"}, {"at": 2, "event": "respawn-player", "site": {"group": "Swamp", "row": 0, "row": 1}})"),
         R"(events[1].site: duplicate key "row")"},
        {"control character in a key", "{\"variant\": \"8h\", \"ro\\nute\": 1, \"route\": [{\"pos\": [0, 0, 0]}]}",
         R"(ro\x0aute: unknown field)"},
        {"typo in a field", R"({"variant": "8h", "route": [{"pos": [0, 0, 0], "paus": 3}]})", "route[0].paus: unknown field"},
        // The top-level fields.
        {"unknown variant", R"({"variant": "9h", "route": [{"pos": [0, 0, 0]}]})",
         R"(variant: unknown variant "9h" (6h, 8h, 12h, 24h, 48h, 72h))"},
        {"missing route", R"({"variant": "8h"})", "route: missing (a list of waypoints, the first one the start)"},
        {"negative speed", R"({"variant": "8h", "speed": -2, "route": [{"pos": [0, 0, 0]}]})",
         "speed: must be greater than 0"},
        {"fight true", R"({"variant": "8h", "fight": true, "route": [{"pos": [0, 0, 0]}]})",
         R"(fight: must be false (members fall only by kill-members) or an object such as {"range": 30, "secondsPerKill": 4})"},
        {"clock with a sign", R"({"variant": "8h", "clock": {"start": "+1:-0"}, "route": [{"pos": [0, 0, 0]}]})",
         R"(clock.start: must be a time of day "HH:MM")"},
        {"clock with a space", R"({"variant": "8h", "clock": {"start": " 10:05"}, "route": [{"pos": [0, 0, 0]}]})",
         R"(clock.start: must be a time of day "HH:MM")"},
        // Places and the route.
        {"site row out of range",
         R"({"variant": "8h", "route": [{"site": {"group": "Swamp", "row": )" +
             std::to_string(golden::sitesOf(SiteGroup::Swamp).size()) + "}}]}",
         "route[0].site.row: must be a row of the Swamp table, 0 to " +
             std::to_string(golden::sitesOf(SiteGroup::Swamp).size() - 1)},
        {"unknown group", R"({"variant": "8h", "route": [{"site": {"group": "Pirate", "row": 0}}]})",
         R"(route[0].site.group: unknown site group "Pirate" (Duster, Exconfed, Swamp, Inbred, Mountainman, Bandito))"},
        {"route too slow to finish",
         R"({"variant": "8h", "speed": 1e-9, "route": [{"pos": [0, 0, 0]}, {"pos": [100, 0, 0]}]})",
         "route: takes 1157407 days of game time at its speeds and pauses; at most 30"},
        // Far out, positions are kept to 0.0039 units: a step of 0.0017 would leave the player in place.
        {"leg too slow to move",
         R"({"variant": "8h", "route": [{"pos": [50000, 0, 0]}, {"pos": [50010, 0, 0], "speed": 0.05}]})",
         "route[1].speed: 0.05 units per second is too slow for the leg to route[1]: a frame's step of 0.00167 units is "
         "under twice the 0.00391 to which positions this far out are kept, and the player may never arrive"},
        // Events.
        {"sleep without hours", withEvents(R"({"at": 5, "event": "sleep"})"), "events[0].hours: missing"},
        {"sleep under half a minute", withEvents(R"({"at": 5, "event": "sleep", "hours": 0.001})"),
         "events[0].hours: 0.001 is under half a minute and rounds to no sleep; a sleep lasts at least a minute"},
        {"event beyond 30 days", withEvents(R"({"at": 1e12, "event": "hold-on"})"),
         "events[0].at: must be at most 30 days of game time"},
        {"offset without a site", withEvents(R"({"at": 1, "event": "hold-on", "offset": [1, 2, 3]})"),
         "events[0].offset: only goes with respawn-player"},
        // A hold the file shows to be final: the 10 s leg is not done at 9 s, nor the pause at 11 s.
        {"hold never lifted, route unfinished", withEvents(R"({"at": 9, "event": "hold-on"})"),
         "events[0]: hold-on at 9 s" + kHoldForGood},
        {"hold never lifted, pause unfinished", withEvents(R"({"at": 11, "event": "hold-on"})"),
         "events[0]: hold-on at 11 s" + kHoldForGood},
        {"lifted hold, then one never lifted",
         withEvents(R"({"at": 1, "event": "hold-on"}, {"at": 3, "event": "hold-off"}, {"at": 12, "event": "hold-on"})"),
         "events[2]: hold-on at 12 s" + kHoldForGood},
        // A hold the file cannot show to be final (a respawn moves the player) stops the run when
        // it happens.
        {"hold never lifted, found while playing", R"({"variant": "8h",
            "route": [{"pos": [0, 0, 0]}, {"pos": [1000, 0, 0], "speed": "walk"}],
            "events": [{"at": 1, "event": "kill-player"}, {"at": 2, "event": "respawn-player", "pos": [10, 0, 0]},
                       {"at": 5, "event": "hold-on"}]})",
         "events[2]: hold-on at 5 s" + kHoldForGood},
        // Warnings: events that cannot do what they say.
        {"after the end", withEvents(R"({"at": 20, "event": "kill-player"})", R"(, "end": 10)"),
         "events[0]: kill-player at 20 s comes after the end at 10 s and never happens" + kStrict},
        {"hold-off, no hold", withEvents(R"({"at": 5, "event": "hold-off"})"),
         "events[0]: hold-off at 5 s, but the game is not on hold then" + kStrict},
        {"hold-on on hold",
         withEvents(R"({"at": 1, "event": "hold-on"}, {"at": 2, "event": "hold-on"}, {"at": 3, "event": "hold-off"})"),
         "events[1]: hold-on at 2 s, but the game is already on hold then" + kStrict},
        // Listed out of order: the events are followed in time order, named by their place in the file.
        {"kill-player when dead", withEvents(R"({"at": 5, "event": "kill-player"}, {"at": 2.5, "event": "kill-player"})"),
         "events[0]: kill-player at 5 s, but the player is already dead then" + kStrict},
        {"respawn-player when alive", withEvents(R"({"at": 4, "event": "respawn-player", "pos": [1, 1, 0]})"),
         "events[0]: respawn-player at 4 s, but the player is alive then" + kStrict},
        // Found only while the run plays.
        {"kill-members with none standing", withEvents(R"({"at": 5, "event": "kill-members"})"),
         "events[0]: kill-members at 5 s, but no member is standing then" + kStrict},
    };
    return rows;
}

TEST_F(SimTest, EveryScenarioRefusalIsItsOneLine)
{
    for (const Refusal& row : refusals()) {
        SCOPED_TRACE(row.name);
        const std::string scenario = writeScenario("bad.json", row.scenario).string();
        fs::remove(file("events.jsonl"));
        const SimRun strict = runSim({scenario, "--strict", "--json", file("events.jsonl").string()});
        EXPECT_EQ(strict.status, 2);
        EXPECT_EQ(strict.errors, "campspawn-sim: " + scenario + ": " + row.line + "\n");
        EXPECT_FALSE(fs::exists(file("events.jsonl")));

        // Without --strict a refusal stays one, and a warning lets the run go on.
        const SimRun lenient = runSim({scenario, "--json", file("events.jsonl").string()});
        if (row.line.ends_with(kStrict)) {
            const std::string warning = row.line.substr(0, row.line.size() - kStrict.size());
            EXPECT_EQ(lenient.status, 0);
            EXPECT_EQ(lenient.errors, "campspawn-sim: warning: " + scenario + ": " + warning + "\n");
            EXPECT_FALSE(lenient.events.empty());
        } else {
            EXPECT_EQ(lenient.status, 2);
            EXPECT_EQ(lenient.errors, strict.errors);
            EXPECT_FALSE(fs::exists(file("events.jsonl")));
        }
    }
}

// Holds that end, or begin once the route is done, or a scenario with an end: each run finishes.
TEST_F(SimTest, HoldsTheRunCanOutliveAreAccepted)
{
    for (const std::string& events : {
             withEvents(R"({"at": 1, "event": "hold-on"}, {"at": 5, "event": "hold-off"})"),
             withEvents(R"({"at": 13, "event": "hold-on"})"),
             withEvents(R"({"at": 3, "event": "hold-on"})", R"(, "end": 20)"),
             // Dead on hold: the world ends when nothing is left to raise the player.
             withEvents(R"({"at": 3, "event": "hold-on"}, {"at": 4, "event": "kill-player"})"),
         }) {
        SCOPED_TRACE(events);
        const SimRun run = runSim({writeScenario("hold.json", events).string(), "--strict"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
    }
}

TEST_F(SimTest, AFileThatCannotBeReadIsRefused)
{
    const SimRun missing = runSim({file("none.json").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors, "campspawn-sim: " + file("none.json").string() + ": cannot be read\n");

    fs::create_directory(file("scenarios.d"));
    const SimRun directory = runSim({file("scenarios.d").string()});
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(directory.errors,
              "campspawn-sim: " + file("scenarios.d").string() + ": is a directory, not a scenario file\n");
}

// Every warning of a file, in the file's order: an event after the end is also told what else
// is wrong with it, and the runtime warning comes after those the file shows.
TEST_F(SimTest, EveryWarningOfAFileComesInFileOrder)
{
    const std::string scenario = writeScenario("warn.json", withEvents(R"(
        {"at": 30, "event": "hold-off"},
        {"at": 6, "event": "respawn-player"},
        {"at": 2, "event": "kill-members"},
        {"at": 1, "event": "hold-off"})",
                                                                       R"(, "end": 20)"))
                                     .string();
    const SimRun run = runSim({scenario});
    EXPECT_EQ(run.status, 0);
    const std::string prefix = "campspawn-sim: warning: " + scenario + ": ";
    EXPECT_EQ(run.errors, prefix + "events[0]: hold-off at 30 s comes after the end at 20 s and never happens\n" +
                              prefix + "events[0]: hold-off at 30 s, but the game is not on hold then\n" + prefix +
                              "events[1]: respawn-player at 6 s, but the player is alive then\n" + prefix +
                              "events[3]: hold-off at 1 s, but the game is not on hold then\n" + prefix +
                              "events[2]: kill-members at 2 s, but no member is standing then\n");
}

}  // namespace
