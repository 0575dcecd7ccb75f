// The replay page as a file: written like the other outputs, self-contained, the same bytes for
// the same run, its data block intact whatever the scenario's text holds, and small enough. What
// the page shows is checked in a browser (replay_browser_test.py).
#include <regex>

#include "sim_run.h"

namespace {

// The page's data block, parsed; fails the test if the page has none or it does not parse.
json dataBlock(const std::string& page)
{
    const std::string open = R"(<script type="application/json" id="replay-data">)";
    const std::size_t begin = page.find(open);
    const std::size_t end = page.find("</script>", begin);
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    return json::parse(page.substr(begin + open.size(), end - begin - open.size()));
}

TEST_F(SimTest, ReplayIsWrittenLikeTheOtherOutputs)
{
    const SimRun toFile = runSim({"--replay", file("replay.html").string(), "--json", file("events.jsonl").string()});
    ASSERT_EQ(toFile.status, 0) << toFile.errors;
    EXPECT_NE(toFile.output.find("replay written to " + file("replay.html").string()), std::string::npos);
    const std::string page = readFile(file("replay.html"));

    // Standard output carries the page alone, the same bytes; a second run writes them again.
    const SimRun toStdout = runSim({"--replay", "-"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.errors;
    EXPECT_EQ(toStdout.output, page);
    EXPECT_NE(toStdout.errors.find("Summary"), std::string::npos);

    // The data block holds the log's events, each with its timeline line; the summary without
    // the run's figures.
    const json data = dataBlock(page);
    ASSERT_EQ(data["events"].size(), toFile.events.size());
    for (std::size_t i = 0; i < data["events"].size(); ++i) {
        json event = data["events"][i];
        EXPECT_TRUE(event["text"].is_string()) << i;
        event.erase("text");
        if (event["event"] == "summary")
            EXPECT_EQ(event.size(), 4u) << event;
        else
            EXPECT_EQ(event, toFile.events[i]) << i;
    }
    EXPECT_EQ(data["events"].back()["text"], "end of scenario");
    EXPECT_NEAR(data["track"][0][1].get<double>(), toFile.events[0]["pos"][0].get<double>(), 1e-3) << "the track starts at the start";
}

TEST_F(SimTest, ReplayNeedsNothingOutsideThePage)
{
    const SimRun run = runSim({"--replay", file("replay.html").string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string page = readFile(file("replay.html"));
    // No element loads anything: no source, no stylesheet link, no address but the SVG namespace.
    for (const char* pattern : {R"(\ssrc=)", R"(<link(?![^>]*href="data:))", R"(url\((?!#))", R"(https?://(?!www\.w3\.org/2000/svg))"}) {
        EXPECT_FALSE(std::regex_search(page, std::regex(pattern))) << pattern;
    }
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos) << "the page forbids itself any request";
    EXPECT_NE(page.find("\"use strict\";"), std::string::npos);
}

// Text of the scenario's goes into the data block and the map; none of it can end the block or
// the page, so the block parses back to the same text.
TEST_F(SimTest, ReplayDataBlockSurvivesAnyScenarioText)
{
    const std::string name = "</script><script>alert(1)</script> <!-- & \\u003c \xc3\xa9 @REPLAY_SCRIPT@";
    const json scenario = {{"name", name}, {"variant", "8h"}, {"route", {{{"pos", {0, 0, 0}}}}}, {"end", 5}};
    const fs::path path = writeScenario("odd.json", scenario.dump());
    const SimRun run = runSim({path.string(), "--replay", file("replay.html").string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string page = readFile(file("replay.html"));
    EXPECT_EQ(dataBlock(page)["title"], name);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    // The page's own scripts are there once each, after the data.
    for (const char* opening : {"// The replay page's script:", "// What the replay page and the playground"}) {
        SCOPED_TRACE(opening);
        EXPECT_EQ(page.find(opening), page.rfind(opening));
        EXPECT_GT(page.find(opening), page.find("id=\"replay-data\""));
    }
}

TEST_F(SimTest, ReplayThatCannotBeWrittenFailsAndKeepsWhatWasThere)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fail a write";
    const SimRun run = runSim({"--replay", "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "campspawn-sim: --replay /dev/full: cannot be written\n");
}

// The pages people pass around stay small: the default scenario's under 150 KB, every shipped
// scenario's under 1 MB.
TEST_F(SimTest, ReplayPagesStaySmall)
{
    for (const auto& entry : fs::directory_iterator(CAMPSPAWN_SCENARIO_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        const SimRun run = runSim({entry.path().string(), "--replay", file("replay.html").string()});
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto size = fs::file_size(file("replay.html"));
        EXPECT_LT(size, entry.path().stem() == "default" ? 150'000u : 1'000'000u);
    }
}

}  // namespace
