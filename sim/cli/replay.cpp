// Assembles the replay page: the page's own files, the map drawn for it with its legend, and the
// run's data as one JSON block the page's script reads.
#include "replay.h"

#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/format.h"
#include "engine/timeline.h"
#include "svg_map.h"

// The page's files (replay_page.cpp, generated from sim/cli/replay/).
extern const std::string_view kReplayPage;
extern const std::string_view kReplayStyle;
extern const std::string_view kReplayView;
extern const std::string_view kReplayScript;

namespace {

// Game time of a frame, rounded as the event log rounds it.
double secondsOf(long long frame)
{
    return std::round(static_cast<double>(frame) / kFramesPerSecond * 1000) / 1000;
}

double rounded(double value) { return std::round(value * 1000) / 1000; }

// The clock's changes as runs: [frame, minutes, every, count] stands for `count` changes, the
// first at `frame` to `minutes`, each next one `every` frames later and a minute on. A clock that
// runs at its pace, or fast through a sleep, is a run, so a month of play stays small.
nlohmann::json clockRuns(const std::vector<ClockPoint>& changes)
{
    nlohmann::json runs = nlohmann::json::array();
    std::size_t i = 0;
    while (i < changes.size()) {
        const ClockPoint& first = changes[i];
        long long every = 0, count = 1;
        if (i + 1 < changes.size() && changes[i + 1].minutes == first.minutes + 1) {
            every = changes[i + 1].frame - first.frame;
            while (i + count < changes.size() && changes[i + count].minutes == first.minutes + count &&
                   changes[i + count].frame == first.frame + count * every)
                ++count;
        }
        runs.push_back({first.frame, first.minutes, every, count});
        i += static_cast<std::size_t>(count);
    }
    return runs;
}

// The data block's JSON. A '<' inside a script element could end it ("</script>") or open a
// comment ("<!--"), so every one is written as an escape, which JSON.parse reads back as '<'.
std::string dataBlock(const Scenario& scenario, const ReplayRun& run)
{
    const MapTransform transform = mapTransform(scenario, run.events);
    nlohmann::json data = {
        {"title", scenario.name.empty() ? scenario.source : scenario.name},
        {"variant", std::to_string(scenario.variantHours) + "h"},
        {"map", {{"minX", transform.minX}, {"maxY", transform.maxY}, {"scale", transform.scale}, {"top", transform.top}}},
        {"end", secondsOf(run.frames)},
    };
    nlohmann::json& track = data["track"] = nlohmann::json::array();
    for (const TrackPoint& p : run.track)
        track.push_back({secondsOf(p.frame), rounded(p.position.x), rounded(p.position.y)});
    data["framesPerSecond"] = kFramesPerSecond;
    nlohmann::json& cycle = data["cycle"] = nlohmann::json::array();
    for (const CycleChange& change : run.cycle)
        cycle.push_back(cycleChangeJson(change));
    data["clock"] = clockRuns(run.clock);
    nlohmann::json& events = data["events"] = nlohmann::json::array();
    for (std::size_t i = 0; i < run.events.size(); ++i) {
        nlohmann::json event = shortPositions(run.events[i]);
        if (event.value("event", "") == "summary") {
            // The end of the run, without the run's figures.
            event = {{"t", event["t"]}, {"day", event["day"]}, {"clock", event["clock"]}, {"event", "summary"}};
        }
        if (i < run.lines.size())
            event["text"] = run.lines[i];
        events.push_back(std::move(event));
    }
    const std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '<')
            escaped += "\\u003c";
        else
            escaped += c;
    }
    return escaped;
}

// Fills the page's markers, which it holds once each and in this order; each is looked for after
// the text put in for the one before, so text from the run is never taken for a marker.
std::string fillPage(const std::vector<std::pair<std::string_view, std::string>>& parts)
{
    std::string page(kReplayPage);
    std::size_t from = 0;
    for (const auto& [marker, text] : parts) {
        const std::size_t at = page.find(marker, from);
        if (at == std::string::npos)
            throw std::logic_error("the replay page lacks " + std::string(marker));
        page.replace(at, marker.size(), text);
        from = at + text.size();
    }
    return page;
}

}  // namespace

nlohmann::json cycleChangeJson(const CycleChange& change)
{
    nlohmann::json entry = {{"t", change.seconds}, {"n", change.firstEvent}};
    switch (change.state) {
    case CycleChange::State::Live:
        entry["state"] = "live";
        break;
    case CycleChange::State::Active:
        entry["state"] = "active";
        entry["ambush"] = change.ambush;
        entry["site"] = change.site.empty() ? nlohmann::json(nullptr) : nlohmann::json(change.site);
        entry["since"] = formatClock(change.since);
        break;
    case CycleChange::State::AfterDeath:
        entry["state"] = "after-death";
        entry["triggered"] = change.triggered;
        entry["liveAgain"] = change.liveAgain ? nlohmann::json(formatClock(*change.liveAgain)) : nlohmann::json(nullptr);
        break;
    }
    return entry;
}

std::string replayHtml(const Scenario& scenario, const ReplayRun& run)
{
    return fillPage({{"@REPLAY_STYLE@", std::string(kReplayStyle)},
                     {"@REPLAY_MAP@", mapSvg(scenario, run.events, MapUse::Replay)},
                     {"@REPLAY_LEGEND@", replayMapLegend()},
                     {"@REPLAY_DATA@", dataBlock(scenario, run)},
                     {"@REPLAY_VIEW@", std::string(kReplayView)},
                     {"@REPLAY_SCRIPT@", std::string(kReplayScript)}});
}
