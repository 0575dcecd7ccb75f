// A ride played live: a person steers the player and makes the scenario's events happen while
// the world plays, frame by frame. Every input is written in the scenario's own words, as the
// waypoints and events a file would give, read by the scenario reader and appended to the
// scenario the world plays; so the world never knows who drives it, and the ride, written out as
// a scenario file, replays to the same events.
//
// Steering: the player heads for a waypoint far ahead in his heading, at a walk or a ride, or
// stands at one (a pause without end). A change of heading or gait ends the way under way with
// its waypoint's until, at the next frame, and adds the next waypoint; a waypoint reached on the
// way adds the next one further on.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "scenario.h"
#include "simulation.h"
#include "timeline.h"
#include "world.h"

class LiveRide final : private WorldListener {
public:
    enum class Gait { Stand, Walk, Ride };

    // `start`: a scenario with its one waypoint, where the ride begins (its variant, seed, clock,
    // fight and name as a file gives them; no events and no end). Throws ScenarioError.
    LiveRide(const std::string& start, const SimOptions& options, Timeline& timeline);

    // Loads and attaches the plug-in, as Simulation::start.
    SimStatus start() { return simulation_.start(); }
    // From the next frame on, the player heads `headingDegrees` (0 north, 90 east) at `gait`.
    // Ignored while he is dead.
    void steer(double headingDegrees, Gait gait);
    // A scenario event from the next frame on, as a file gives it without its "at":
    // {"event": "kill-members", "count": 2}. "" when it is appended; else why it would do nothing
    // (the player already dead, the game not on hold, ...), and it is not. Throws ScenarioError
    // for an event a file could not give either.
    std::string happen(nlohmann::json event);
    // One frame, as Simulation::step.
    SimStatus step();
    // Ends the ride where it stands, as if its end had come.
    SimStatus stop();
    // Why the ride cannot go on, once it cannot (Simulation::error).
    const std::string& error() const { return simulation_.error(); }

    // The ride as a scenario file: the start, every waypoint and event, and the end where it
    // stopped (or the frame it has reached).
    std::string scenarioText() const;

    // Adds a listener of the world's facts; before start(), to hear the ride from its beginning.
    void listen(WorldListener& listener) { simulation_.world().addListener(&listener); }
    const World& world() const { return simulation_.world(); }
    const Scenario& scenario() const { return scenario_; }
    const Narrator& narrator() const { return simulation_.narrator(); }
    double headingDegrees() const { return heading_; }
    Gait gait() const { return gait_; }

private:
    void onWaypoint(const World& world, std::size_t index) override;
    // The game time of the next frame, as a number the world reads as due in that frame and not
    // before.
    double nextFrameTime() const;
    // Appends a waypoint to the scenario and to the file's route.
    void addWaypoint(nlohmann::ordered_json waypoint);
    // Ends the way under way at the next frame.
    void endWay();
    // The next way, for the player's heading and gait: a waypoint far ahead, or one to stand at
    // where he is (or will be put by a respawn in the next frame).
    void addWay();

    Scenario scenario_;
    nlohmann::ordered_json document_;  // the scenario file being written, its fields in their order
    Simulation simulation_;
    double heading_ = 0;
    Gait gait_ = Gait::Stand;
    bool steered_ = false;     // the heading or gait changed since the last frame
    bool wayEnded_ = false;    // the player reached the waypoint ahead of him
    std::optional<Vec3> standAt_;  // where a respawn in the next frame puts the player
};
