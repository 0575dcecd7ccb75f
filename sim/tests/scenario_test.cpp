// The sim's command line: its mistakes, standard output as an output, --version, --list-sites,
// and the scenario reference that --help prints.
#include <algorithm>
#include <regex>

#include "sim_run.h"

namespace {

TEST_F(SimTest, CommandLineMistakesAreOneLineAndStatusTwo)
{
    const std::string scenario = writeScenario("ok.json", R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}]})");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{scenario, "--frob"}, "--frob: unknown flag (see --help)"},
        {{scenario, "--map"}, "--map: needs a file name"},
        {{scenario, "--map", "--help"}, "--map: needs a file name, not the flag --help"},
        {{scenario, "--map", "/nonexistent-dir/map.svg"}, "--map /nonexistent-dir/map.svg: no writable directory /nonexistent-dir"},
        {{scenario, "--map", scenario}, "--map " + scenario + ": is the scenario file"},
        {{"--json", "-", "--map", "-"}, "--json and --map cannot both go to standard output (-)"},
        {{"--list-sites", "Pirate"}, R"(--list-sites: unknown group "Pirate" (Duster, Exconfed, Swamp, Inbred, Mountainman, Bandito))"},
        {{"--list-sites", "--map", "map.svg"}, "--list-sites: plays nothing; give it no scenario, --json, --map or --strict"},
        {{"--help=scenarios"}, "--help=scenarios: unknown help topic (the one topic is scenario)"},
        {{"--help", "foo"}, "--help foo: unknown help topic (the one topic is scenario)"},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const SimRun run = runSim(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, "campspawn-sim: " + line + "\n");
        EXPECT_EQ(run.output, "");
    }
}

// The version is the one the project's CMakeLists.txt declares, read here from the file.
TEST_F(SimTest, VersionIsTheProjectVersion)
{
    const std::string cmake = readFile(CAMPSPAWN_SOURCE_DIR "/CMakeLists.txt");
    std::smatch declared;
    ASSERT_TRUE(std::regex_search(cmake, declared, std::regex(R"(project\(campspawn VERSION (\d+\.\d+\.\d+)[ )])")));
    const SimRun run = runSim({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "campspawn-sim " + declared[1].str() + "\n");
    EXPECT_EQ(run.errors, "");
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
