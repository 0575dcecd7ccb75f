// How much game time a scenario needs before its run can finish, and whether that fits within
// the limit no run goes beyond.
#pragma once

#include <string>

#include "scenario.h"
#include "world.h"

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
