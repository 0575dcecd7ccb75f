// The sim's command line: its mistakes, standard output as an output, --version, --list-sites,
// and the scenario reference that --help prints.
#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <regex>

#include "golden_data.h"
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
        {{"--list-sites", "Swamp", "Pirate"}, R"(--list-sites: unknown group "Pirate" (Duster, Exconfed, Swamp, Inbred, Mountainman, Bandito))"},
        {{"--list-sites", "Swamp", "near", "1", "2"}, "--list-sites: near goes first, alone: --list-sites near X Y [RADIUS]"},
        {{"--list-sites", "near", "1"}, "--list-sites near X Y [RADIUS]: give two or three numbers after near"},
        {{"--list-sites", "near", "1", "north"}, R"(--list-sites near X Y [RADIUS]: X and Y must be numbers, not "north")"},
        {{"--list-sites", "near", "1", "-2", "0"}, R"(--list-sites near X Y [RADIUS]: RADIUS must be a number greater than 0, not "0")"},
        {{"--list-sites", "--map", "map.svg"}, "--list-sites: plays nothing; give it no scenario, --json, --map, --replay or --strict"},
        // --replay goes with the other outputs; "./x" and "x" are one file.
        {{"--replay", "-", "--json", "-"}, "--json and --replay cannot both go to standard output (-)"},
        {{"--map", "-", "--replay", "-"}, "--map and --replay cannot both go to standard output (-)"},
        {{"--replay", "same.out", "--map", "./same.out"}, "--map and --replay name the same file"},
        {{"--replay", "/nonexistent-dir/r.html"}, "--replay /nonexistent-dir/r.html: no writable directory /nonexistent-dir"},
        {{"--replay"}, "--replay: needs a file name"},
        {{"--replay", "a.html", "--replay", "b.html"}, "--replay: given twice"},
        {{"--list-sites", "--replay", "r.html"}, "--list-sites: plays nothing; give it no scenario, --json, --map, --replay or --strict"},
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

// A site row as --list-sites prints it, from the golden row; `distance` is the column's text.
std::string listedRow(const golden::SiteRow& site, const std::string& distance = "")
{
    const auto coordinate = [](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value);
        std::string trimmed = text;
        trimmed.erase(trimmed.find_last_not_of('0') + 1);
        if (trimmed.back() == '.')
            trimmed.pop_back();
        return trimmed;
    };
    std::string shared;
    for (const golden::SiteRow& earlier : golden::sites()) {
        if (&earlier == &site)
            break;
        if (earlier.x == site.x && earlier.y == site.y && earlier.z == site.z) {
            shared = std::string("  (one site with ") + golden::group(earlier.group).name + " " +
                     std::to_string(earlier.row) + ": the same point)";
            break;
        }
    }
    char line[256];
    std::snprintf(line, sizeof line, "%-12s %3d %10s %10s %10s%s  %s%s\n", golden::group(site.group).name, site.row,
                  coordinate(site.x).c_str(), coordinate(site.y).c_str(), coordinate(site.z).c_str(), distance.c_str(),
                  site.model, shared.c_str());
    return line;
}

const std::string kListHeader = "group        row          x          y          z  member model\n";

// Every golden row, in scan order, with its model; a group or several, named in any case.
// A waypoint's until: the player leaves a pause, and a leg, when it comes, from where he is; a
// waypoint left that way is not reached.
TEST_F(SimTest, UntilSendsThePlayerOnFromWhereHeIs)
{
    const SimRun run = runSim({writeScenario("until.json", R"({"variant": "8h", "speed": 7, "route": [
        {"pos": [0, 0, 0], "pause": 100, "until": 5},
        {"pos": [1000, 0, 0], "until": 15},
        {"pos": [70, 70, 0]}]})").string(), "--json", file("events.jsonl").string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<json> waypoints = ofKind(run.events, "waypoint");
    ASSERT_EQ(waypoints.size(), 1u);
    EXPECT_EQ(waypoints[0]["index"], 2);
    // Off at 5 s, 70 units east by 15 s, then 70 north: there at 25 s.
    EXPECT_NEAR(waypoints[0]["t"].get<double>(), 25, 0.1);
    EXPECT_EQ(waypoints[0]["pos"], json::parse("[70, 70, 0]"));
}

TEST_F(SimTest, ListSitesShowsEveryRowWithItsModel)
{
    std::string all = kListHeader, swampAndExconfed = kListHeader;
    for (const golden::SiteRow& site : golden::sites()) {
        all += listedRow(site);
        if (site.group == SiteGroup::Swamp || site.group == SiteGroup::Exconfed)
            swampAndExconfed += listedRow(site);
    }
    const SimRun listed = runSim({"--list-sites"});
    EXPECT_EQ(listed.status, 0) << listed.errors;
    EXPECT_EQ(listed.output, all);

    const SimRun two = runSim({"--list-sites", "swamp", "EXCONFED"});
    EXPECT_EQ(two.status, 0) << two.errors;
    EXPECT_EQ(two.output, swampAndExconfed);
}

// The sites near a spot, nearest first, with their ground distance; none that close is one line.
TEST_F(SimTest, ListSitesNearASpotSortsByDistance)
{
    const golden::SiteRow& swamp = golden::site(SiteGroup::Swamp, 0);
    std::vector<std::pair<double, const golden::SiteRow*>> near;
    for (const golden::SiteRow& site : golden::sites()) {
        const double distance = std::hypot(double(site.x) - swamp.x, double(site.y) - swamp.y + 10);
        if (distance <= 400)
            near.emplace_back(distance, &site);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_GE(near.size(), 2u);
    std::string expected = "group        row          x          y          z  distance  member model\n";
    for (const auto& [distance, site] : near) {
        char tenths[32], column[32];
        std::snprintf(tenths, sizeof tenths, "%.1f", std::round(distance * 10) / 10);
        std::string text = tenths;
        if (text.ends_with(".0"))
            text.resize(text.size() - 2);
        std::snprintf(column, sizeof column, " %9s", text.c_str());
        expected += listedRow(*site, column);
    }
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.3f", swamp.x);
    std::snprintf(y, sizeof y, "%.3f", swamp.y - 10);
    const SimRun listed = runSim({"--list-sites", "near", x, y, "400"});
    EXPECT_EQ(listed.status, 0) << listed.errors;
    EXPECT_EQ(listed.output, expected);

    const SimRun far = runSim({"--list-sites", "near", "-90000", "-90000", "5"});
    EXPECT_EQ(far.status, 0) << far.errors;
    EXPECT_TRUE(far.output.starts_with("no site within 5 of (-90000, -90000); the nearest is ")) << far.output;
}

// Every code fence of the README is a line of its own, and the fences pair up: an opening one
// may name a language, a closing one is bare.
TEST_F(SimTest, ReadmeCodeFencesAreWhole)
{
    std::istringstream readme(readFile(CAMPSPAWN_README));
    bool inBlock = false;
    int number = 0, blocks = 0;
    const std::regex opening("```[a-z]*");
    for (std::string line; std::getline(readme, line);) {
        ++number;
        if (line.find("```") == std::string::npos)
            continue;
        if (inBlock) {
            EXPECT_EQ(line, "```") << "README.md:" << number << ": a closing fence stands alone";
        } else {
            EXPECT_TRUE(std::regex_match(line, opening)) << "README.md:" << number << ": " << line;
            ++blocks;
        }
        inBlock = !inBlock;
    }
    EXPECT_FALSE(inBlock) << "the README ends inside a code block";
    EXPECT_GE(blocks, 5);
}

// What the sim prints to standard output when that is a terminal, line ends as written.
std::string outputOnTerminal(const std::vector<std::string>& args)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        return "(no terminal)";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, ptsname(terminal), O_RDWR | O_NOCTTY, 0);
    std::string output;
    if (const pid_t pid = spawnSim(args, actions); pid != 0) {
        // Read until the terminal's last writer is gone (EIO).
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got > 0)
                output.append(buffer, static_cast<std::size_t>(got));
            else if (got < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(terminal);
    std::erase(output, '\r');
    return output;
}

// On a terminal the reference is plain text: the same words without fences and backticks.
TEST_F(SimTest, ScenarioHelpOnATerminalIsPlainText)
{
    const std::string markdown = runSim({"--help", "scenario"}).output;
    const std::string plain = outputOnTerminal({"--help", "scenario"});
    EXPECT_EQ(plain.find('`'), std::string::npos);
    EXPECT_NE(plain.find("Top-level fields:\n- variant (string, required)"), std::string::npos) << plain.substr(0, 400);
    std::string expected;
    std::istringstream lines(markdown);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("```"))
            expected += line + "\n";
    }
    std::erase(expected, '`');
    EXPECT_EQ(plain, expected);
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
