// The sim's command line and scenario checks: refusals and warnings, --strict, standard output
// as an output, --version, --list-sites, and the scenario reference that --help prints.
#include <algorithm>
#include <regex>

#include "sim_run.h"

namespace {

// A scenario of one 10 s leg and a 2 s pause, with these events and top-level fields.
std::string withEvents(const std::string& events, const std::string& more = "")
{
    return R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}, {"pos": [70, 0, 0], "pause": 2}], "events": [)" + events +
           "]" + more + "}";
}

// Bad input: one line naming the place, status 2, nothing written.
TEST_F(SimTest, ScenarioMistakesAreRefusedWithOneLineNamingThePlace)
{
    struct Case {
        const char* name;
        std::string scenario;
        std::string line;  // after "campspawn-sim: <file>: "
    };
    const std::vector<Case> cases = {
        {"key twice at the top", R"({"variant": "8h", "seed": 1, "route": [{"pos": [0, 0, 0]}], "seed": 2})",
         R"((top level): duplicate key "seed")"},
        // The arrays inside route[0] and route[1] must not move the count of waypoints.
        {"key twice in a waypoint", R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}, {"pos": [1, 2, 3], "pause": 1, "pause": 2}]})",
         R"(route[1]: duplicate key "pause")"},
        {"key twice in a nested object",
         withEvents(R"({"at": 1, "event": "kill-player"}, {"at": 2, "event": "respawn-player", "site": {"group": "Swamp", "row": 0, "row": 1}})"),
         R"(events[1].site: duplicate key "row")"},
        {"fight true", R"({"variant": "8h", "fight": true, "route": [{"pos": [0, 0, 0]}]})",
         R"(fight: must be false (members fall only by kill-members) or an object such as {"range": 30, "secondsPerKill": 4})"},
        {"control character in a key", "{\"variant\": \"8h\", \"ro\\nute\": 1, \"route\": [{\"pos\": [0, 0, 0]}]}",
         R"(ro\x0aute: unknown field)"},
        // Far out, positions are kept to 0.0039 units: a step of 0.0017 would leave the player in place.
        {"leg too slow to move", R"({"variant": "8h", "route": [{"pos": [50000, 0, 0]}, {"pos": [50010, 0, 0], "speed": 0.05}]})",
         "route[1].speed: 0.05 units per second is too slow for the leg to route[1]: a frame's step of 0.00167 units is "
         "under twice the 0.00391 to which positions this far out are kept, and the player may never arrive"},
        // The 10 s leg is not done at 9 s, and the world stands still from then on.
        {"hold never lifted, route unfinished", withEvents(R"({"at": 9, "event": "hold-on"})"),
         R"(events[0]: hold-on at 9 s is never followed by a hold-off, and with no "end" the run could never finish: the world stands still on hold before the route is done)"},
        {"hold never lifted, pause unfinished", withEvents(R"({"at": 11, "event": "hold-on"})"),
         R"(events[0]: hold-on at 11 s is never followed by a hold-off, and with no "end" the run could never finish: the world stands still on hold before the route is done)"},
        {"lifted hold, then one never lifted",
         withEvents(R"({"at": 1, "event": "hold-on"}, {"at": 3, "event": "hold-off"}, {"at": 12, "event": "hold-on"})"),
         R"(events[2]: hold-on at 12 s is never followed by a hold-off, and with no "end" the run could never finish: the world stands still on hold before the route is done)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path scenario = writeScenario("bad.json", c.scenario);
        const SimRun run = runSim({scenario.string(), "--json", file("events.jsonl").string()});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, "campspawn-sim: " + scenario.string() + ": " + c.line + "\n");
        EXPECT_FALSE(fs::exists(file("events.jsonl")));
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

// An event that changes nothing: a warning line and the run goes on; with --strict an error.
TEST_F(SimTest, EventsThatChangeNothingWarnAndAreErrorsWithStrict)
{
    struct Case {
        const char* name;
        std::string events;
        std::string more;
        std::string line;  // after "<file>: "
    };
    const std::vector<Case> cases = {
        {"after the end", R"({"at": 20, "event": "kill-player"})", R"(, "end": 10)",
         "events[0]: kill-player at 20 s comes after the end at 10 s and never happens"},
        {"hold-off, no hold", R"({"at": 5, "event": "hold-off"})", "",
         "events[0]: hold-off at 5 s, but the game is not on hold then"},
        {"hold-on on hold", R"({"at": 1, "event": "hold-on"}, {"at": 2, "event": "hold-on"}, {"at": 3, "event": "hold-off"})", "",
         "events[1]: hold-on at 2 s, but the game is already on hold then"},
        // Listed out of order: the events are followed in time order, named by their place in the file.
        {"kill-player when dead", R"({"at": 5, "event": "kill-player"}, {"at": 2.5, "event": "kill-player"})", "",
         "events[0]: kill-player at 5 s, but the player is already dead then"},
        {"respawn-player when alive", R"({"at": 4, "event": "respawn-player", "pos": [1, 1, 0]})", "",
         "events[0]: respawn-player at 4 s, but the player is alive then"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string scenario = writeScenario("warn.json", withEvents(c.events, c.more)).string();
        fs::remove(file("events.jsonl"));
        const SimRun lenient = runSim({scenario, "--json", file("events.jsonl").string()});
        EXPECT_EQ(lenient.status, 0);
        EXPECT_EQ(lenient.errors, "campspawn-sim: warning: " + scenario + ": " + c.line + "\n");
        EXPECT_FALSE(lenient.events.empty());

        fs::remove(file("events.jsonl"));
        const SimRun strict = runSim({scenario, "--strict", "--json", file("events.jsonl").string()});
        EXPECT_EQ(strict.status, 2);
        EXPECT_EQ(strict.errors, "campspawn-sim: " + scenario + ": " + c.line + " (an error with --strict)\n");
        EXPECT_EQ(strict.output, "");
        EXPECT_FALSE(fs::exists(file("events.jsonl")));
    }
}

TEST_F(SimTest, CommandLineMistakesAreOneLineAndStatusTwo)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--json", "-", "--map", "-"}, "--json and --map cannot both go to standard output (-)"},
        {{"--list-sites", "Pirate"}, R"(--list-sites: unknown group "Pirate" (Duster, Exconfed, Swamp, Inbred, Mountainman, Bandito))"},
        {{"--list-sites", "--map", "map.svg"}, "--list-sites: plays nothing; give it no scenario, --json, --map, --replay or --strict"},
        {{"--help=scenarios"}, "--help=scenarios: unknown help topic (the one topic is scenario)"},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const SimRun run = runSim(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, "campspawn-sim: " + line + "\n");
        EXPECT_EQ(run.output, "");
    }
}

TEST_F(SimTest, VersionIsTheProjectVersion)
{
    const SimRun run = runSim({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "campspawn-sim " CAMPSPAWN_VERSION "\n");
}

// With an output on standard output, standard output carries it alone, byte for byte what the
// file would hold, and the timeline goes to standard error.
TEST_F(SimTest, DashWritesAnOutputToStandardOutputAndTheTimelineToStandardError)
{
    const SimRun toFiles = runSim({"--json", file("events.jsonl").string(), "--map", file("map.svg").string()});
    ASSERT_EQ(toFiles.status, 0) << toFiles.errors;

    const SimRun json = runSim({"--json", "-", "--map", file("map2.svg").string()});
    ASSERT_EQ(json.status, 0) << json.errors;
    EXPECT_EQ(json.output, readFile(file("events.jsonl")));
    EXPECT_NE(json.errors.find("AMBUSH #2 spawned"), std::string::npos) << json.errors;
    EXPECT_NE(json.errors.find("map written to " + file("map2.svg").string()), std::string::npos);

    const SimRun map = runSim({"--map", "-"});
    ASSERT_EQ(map.status, 0) << map.errors;
    EXPECT_EQ(map.output, readFile(file("map.svg")));
    EXPECT_NE(map.errors.find("Summary"), std::string::npos);
    EXPECT_EQ(map.errors.find("map written"), std::string::npos);
}

TEST_F(SimTest, ListSitesShowsEveryRowWithItsModel)
{
    const SimRun all = runSim({"--list-sites"});
    ASSERT_EQ(all.status, 0) << all.errors;
    std::istringstream lines(all.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "group        row          x          y          z  member model");
    std::map<std::string, int> rows;
    const std::regex row(R"((\w+) +(\d+) +(-?[\d.]+) +(-?[\d.]+) +(-?[\d.]+)  (\w+))");
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, row)) << line;
        EXPECT_EQ(std::stoi(match[2]), rows[match[1]]++) << line;  // rows in order from 0
    }
    EXPECT_EQ(rows, (std::map<std::string, int>{{"Bandito", 9}, {"Duster", 38}, {"Exconfed", 9},
                                                 {"Inbred", 12}, {"Mountainman", 17}, {"Swamp", 2}}));
    // The Duster model follows the site's x.
    EXPECT_NE(all.output.find("Duster         0  -1840.841    1860.41    246.471  G_M_M_UNIDUSTER_02\n"), std::string::npos);
    EXPECT_NE(all.output.find("Duster         3   -857.478    1402.56    230.655  g_m_m_uniduster_01\n"), std::string::npos);

    const SimRun swamp = runSim({"--list-sites", "Swamp"});
    EXPECT_EQ(swamp.status, 0);
    EXPECT_EQ(swamp.output, "group        row          x          y          z  member model\n"
                            "Swamp          0   1638.147   -993.645     41.726  g_m_m_uniswamp_01\n"
                            "Swamp          1   1756.714    -1128.9     41.876  g_m_m_uniswamp_01\n");
}

// --help scenario prints the README's reference, and the reference's example plays cleanly.
TEST_F(SimTest, ScenarioHelpIsTheReadmeReferenceAndItsExamplePlays)
{
    const std::string readme = readFile(CAMPSPAWN_README);
    const std::string begin = "<!-- scenario-reference: begin -->\n";
    const std::size_t from = readme.find(begin);
    const std::size_t to = readme.find("<!-- scenario-reference: end -->");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const SimRun help = runSim({"--help", "scenario"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, readme.substr(from + begin.size(), to - from - begin.size()));

    const std::size_t example = help.output.find("```json\n");
    ASSERT_NE(example, std::string::npos);
    const std::size_t exampleEnd = help.output.find("```\n", example + 8);
    ASSERT_NE(exampleEnd, std::string::npos);
    const fs::path scenario = writeScenario("example.json", help.output.substr(example + 8, exampleEnd - example - 8));
    const SimRun run = runSim({scenario.string(), "--strict", "--json", file("events.jsonl").string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ofKind(run.events, "ambush").size(), 2u);
    EXPECT_EQ(ofKind(run.events, "victory").size(), 2u);
    EXPECT_EQ(ofKind(run.events, "player-respawned").size(), 1u);
    expectPedsAccountedFor(run.events);
}

}  // namespace
