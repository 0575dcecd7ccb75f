// The replay page for --replay: one self-contained HTML file that shows a run play out on its
// map, from the run's events, the player's track and the clock's changes.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scenario.h"
#include "engine/narrator.h"
#include "engine/track.h"

struct ReplayRun {
    std::vector<nlohmann::json> events;  // the event log
    std::vector<std::string> lines;      // the timeline's line for each event
    std::vector<TrackPoint> track;
    std::vector<ClockPoint> clock;
    std::vector<CycleChange> cycle;      // the plug-in's cycle, as the narrator knew it
    long long frames = 0;                // how long the run went on
};

// One state of the plug-in's cycle as the page's data block gives it: {t, n (the first event in
// that state), state} and, for an ambush under way, its number, site and start; after a death,
// the sites triggered this cycle and when they are live again.
nlohmann::json cycleChangeJson(const CycleChange& change);

// The page, whole. The same run gives the same bytes.
std::string replayHtml(const Scenario& scenario, const ReplayRun& run);
