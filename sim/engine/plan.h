// The scenario's plan, followed frame by frame as the world will play it, before anything runs:
// the warnings of events that cannot do what they say, the refusal of a hold that keeps the run
// from ever finishing, and how much game time a run needs against the limit no run goes beyond.
// The wording of a warning and of the hold that never lifts is here, for the plan and for the
// run, which finds some of them only as it plays.
#pragma once

#include <string>
#include <vector>

#include "game_time.h"
#include "scenario.h"

// The event plan walked frame by frame by the frame rule: an event fired in a frame acts in that
// frame, and each frame is counted with the state the frame's events leave. (The world also
// holds a frame that began on hold, so the plan never counts fewer frames of moving than a run
// has: what it finds needed is never more than the run needs.)
struct PlanWalk {
    long long counted = 1;        // frames before this one are accounted for
    long long sleepLeft = 0;      // frames of sleep still to come, in which the route stands still
    long long movingFrames = 0;   // frames counted in which the route moved
    bool dead = false;
    bool onHold = false;
    bool movedByRespawn = false;  // a respawn place changes what is left of the route

    // Accounts for the frames before `event`'s and returns its frame; apply() it next.
    long long reach(const ScenarioEvent& event);
    void apply(const ScenarioEvent& event);
};

// The fewest frames of moving the route can take: each leg at its speed, with a frame's step at
// its longest, and each pause.
double routeFrames(const std::vector<Waypoint>& route);

// Adds the warnings of events that cannot do what they say to scenario.warnings, in file order,
// and refuses (ScenarioError) a hold that the file shows is never lifted before the route is done.
void checkEventPlan(Scenario& scenario);

// "<source>: <field>: <event> at <t> s<why>": a warning of an event that cannot do what it says.
std::string eventWarning(const Scenario& scenario, const ScenarioEvent& event, const std::string& why);
// Why a run cannot finish once `holdOn` has put the game on hold for good before the route is
// done: the plan refuses such a scenario, and a run that finds it as it plays stops with it.
std::string holdForGood(const Scenario& scenario, const ScenarioEvent& holdOn);

struct GameTimeNeeded {
    long long frames = 0;  // the fewest frames the run takes before it finishes
    std::string field;     // what decides it: "end", "route" or the last event's "events[N]"
};

// The fewest frames a run of the scenario takes: up to its `end` if it has one; else up to the
// last event, the last sleep's waking and the route done at its speeds and pauses (standing
// still while the player sleeps, is dead or the game is on hold), whichever comes last, and then
// the tail the world runs on. Never more than the run takes, so a scenario it puts beyond the
// limit cannot finish within it.
GameTimeNeeded leastGameTime(const Scenario& scenario);

// Why the scenario cannot finish within `limitFrames`, as one line "<source>: <field>: <why>";
// "" when it may.
std::string limitProblem(const Scenario& scenario, long long limitFrames = kMaxFrames);
