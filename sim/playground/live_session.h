// A live ride as a page plays it: the ride, its timeline and its track, and what the page draws
// of it after each few frames as one JSON text. When the ride is over, its outputs as the
// simulator writes them for a file: the scenario, the timeline, the event log and the replay page.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/live_ride.h"
#include "engine/track.h"

class LiveSession {
public:
    // `start`: as LiveRide takes it. Throws ScenarioError.
    LiveSession(const std::string& start, const SimOptions& options);
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    LiveRide& ride() { return *ride_; }
    SimStatus start();
    // Plays up to `frames` frames (fewer if the ride ends) and returns the state as JSON:
    //   {"status": "running" | "done" | "cut" | "bad-scenario" | "cannot-run", "error": "...",
    //    "t", "time" (as the timeline writes game time), "frame", "day", "clock",
    //    "player": [x, y, z], "heading", "gait",
    //    "members": [{"ped", "pos": [x, y], "dead", "ambush"}], the peds in the world,
    //    "cycle": the plug-in's cycle as the replay page's data block gives a state,
    //    "events": the events logged since the last call, each with its timeline line as "text",
    //    "timeline": the timeline printed since the last call}
    std::string play(int frames);
    // Ends the ride where it stands; the state as play() gives it.
    std::string stop();

    std::string scenarioText() const { return ride_->scenarioText(); }
    // The timeline as the simulator prints it, and the event log as --json writes it.
    std::string timelineText();
    std::string eventLog() const { return timeline_->jsonLines(); }
    // The ride's replay page, as --replay writes it for the scenario file of the ride.
    std::string replayPage() const;

private:
    std::string state(SimStatus status);

    std::FILE* text_ = nullptr;
    char* textBuffer_ = nullptr;
    std::size_t textSize_ = 0;
    std::unique_ptr<Timeline> timeline_;
    std::unique_ptr<LiveRide> ride_;
    std::unique_ptr<TrackRecorder> track_;
    std::size_t told_ = 0;      // events already handed over
    std::size_t toldText_ = 0;  // ... and bytes of the timeline
};
