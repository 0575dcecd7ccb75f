// How much game time a scenario needs before its run can finish, and whether that fits within
// the limit no run goes beyond.
#pragma once

#include <string>

#include "scenario.h"
#include "world.h"

// The event plan followed frame by frame as the world plays it, for the checks made before a run:
// an event fired in a frame acts in that frame, and a frame off hold either sleeps (dead or
// alive) or, for a living player, moves along the route.
struct PlanWalk {
    long long counted = 1;        // frames before this one are accounted for
    long long sleepLeft = 0;      // frames of sleep still to come, in which the route stands still
    long long movingFrames = 0;   // frames counted in which the route moved
    bool dead = false;
    bool onHold = false;
    bool movedByRespawn = false;  // a respawn place changes what is left of the route

    // The frame in which the world fires an event at `seconds`: the first whose start is not earlier.
    static long long fireFrame(double seconds);
    // Accounts for the frames before `event`'s and returns its frame; apply() it next.
    long long reach(const ScenarioEvent& event);
    void apply(const ScenarioEvent& event);
};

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
std::string limitProblem(const Scenario& scenario, long long limitFrames = World::kMaxFrames);

// A limit of game time for messages: "30 days" when whole days, else "h:mm:ss.t".
std::string formatLimit(long long frames);
