// The least game time a scenario needs, followed frame by frame as the world plays it.
#include "scenario_limits.h"

#include <algorithm>
#include <cmath>

#include "site_names.h"

namespace {

// One game day in frames, used by formatLimit to recognise a limit of whole days.
constexpr long long kFramesPerDay = 24LL * 3600 * World::kFramesPerSecond;

// The fewest frames of moving the route can take: each leg at its speed, with a frame's step at
// its longest, and each pause.
double routeFrames(const Scenario& scenario)
{
    double frames = 0;
    for (std::size_t i = 0; i < scenario.route.size(); ++i) {
        const Waypoint& to = scenario.route[i];
        if (i > 0) {
            const Vec3& from = scenario.route[i - 1].position;
            const double leg = std::hypot(double(to.position.x) - from.x, double(to.position.y) - from.y,
                                          double(to.position.z) - from.z);
            // In each frame the player may move up to a stride plus one float spacing of rounding.
            // Dividing the leg by that gives the fewest frames it can take, so the total never
            // overstates the run.
            frames += leg / (to.speed / World::kFramesPerSecond + floatSpacing(from, to.position));
        }
        // A pause counts one frame short, and never below zero, so the total stays a lower bound.
        frames += std::max(0.0, to.pauseSeconds * World::kFramesPerSecond - 1);
    }
    return frames;
}

}  // namespace

long long PlanWalk::fireFrame(double seconds)
{
    // ceil picks the first frame that starts at or after the time: a time worth 45.2 frames fires
    // in frame 46. An event at 0 s still fires in frame 1, the first frame counted.
    return std::max(1LL, static_cast<long long>(std::ceil(seconds * World::kFramesPerSecond)));
}

long long PlanWalk::reach(const ScenarioEvent& event)
{
    const long long frame = fireFrame(event.atSeconds);
    if (frame > counted) {
        // These are the frames from counted up to the event's frame. On hold, none of them advance
        // anything. Otherwise sleep takes them first, and the rest move the route if the player
        // lives. Example: counted 10, frame 25, sleepLeft 5 gives 5 frames asleep and 10 moving.
        // Events in the same frame add nothing.
        const long long span = frame - counted;
        if (!onHold) {
            const long long asleep = std::min(span, sleepLeft);
            sleepLeft -= asleep;
            if (!dead)
                movingFrames += span - asleep;
        }
        counted = frame;
    }
    return frame;
}

void PlanWalk::apply(const ScenarioEvent& event)
{
    switch (event.kind) {
    case EventKind::KillPlayer: dead = true; break;
    case EventKind::RespawnPlayer: dead = false; break;
    case EventKind::HoldOn: onHold = true; break;
    case EventKind::HoldOff: onHold = false; break;
    case EventKind::Sleep:
        if (event.hours > 0)
            sleepLeft += std::llround(event.hours * 60) / kSleepMinutesPerFrame;
        break;
    case EventKind::KillMembers: break;
    }
    // Once any respawn has given a place, the flag stays set.
    movedByRespawn = movedByRespawn || event.position.has_value();
}

GameTimeNeeded leastGameTime(const Scenario& scenario)
{
    if (scenario.endSeconds)
        return {static_cast<long long>(std::ceil(*scenario.endSeconds * World::kFramesPerSecond)), "end"};

    PlanWalk walk;
    long long lastFrame = 0;
    const ScenarioEvent* last = nullptr;
    const ScenarioEvent* lastSleep = nullptr;
    // scenario.events is already sorted by time, which reach() relies on to keep moving forward.
    for (const ScenarioEvent& event : scenario.events) {
        lastFrame = walk.reach(event);
        walk.apply(event);
        if (event.kind == EventKind::Sleep && event.hours > 0)
            lastSleep = &event;
        last = &event;
    }

    // From the last event on: what is left of the sleep, then what is left of the route. On hold
    // for good neither goes on, and the run cannot finish at all; that is not a matter of time.
    GameTimeNeeded needed{lastFrame, last != nullptr ? last->field : "route"};
    if (!walk.onHold) {
        // The last sleeping frame is counted + sleepLeft - 1: with counted at 100 and 20 frames
        // left, the player wakes after frame 119.
        if (walk.sleepLeft > 0 && walk.counted + walk.sleepLeft - 1 > needed.frames)
            needed = {walk.counted + walk.sleepLeft - 1, lastSleep->field};
        const double routeLeft = routeFrames(scenario) - static_cast<double>(walk.movingFrames);
        // After a death, or a respawn to a place, the rest of the route is not weighed; only the
        // events and the sleep decide.
        if (!walk.dead && !walk.movedByRespawn && routeLeft > 0) {
            const auto routeDone =
                static_cast<long long>(std::ceil(static_cast<double>(walk.counted + walk.sleepLeft) + routeLeft - 1));
            if (routeDone >= needed.frames)
                needed = {routeDone, "route"};
        }
    }
    needed.frames += static_cast<long long>(World::kTailSeconds) * World::kFramesPerSecond;
    return needed;
}

std::string limitProblem(const Scenario& scenario, long long limitFrames)
{
    const GameTimeNeeded needed = leastGameTime(scenario);
    if (needed.frames <= limitFrames)
        return "";
    const std::string prefix = scenario.source + ": " + needed.field + ": ";
    const std::string limit = formatLimit(limitFrames) + " of game time";
    if (needed.field == "end")
        return prefix + formatCoordinate(*scenario.endSeconds) + " s is beyond the limit of " + limit;
    std::string what;
    if (needed.field == "route") {
        what = "the route at its speeds and pauses, standing still while the player sleeps, is dead or the game is "
               "on hold";
    } else {
        // Each event's field is a distinct events[N], so the search finds the one that decided the
        // time.
        const auto event = std::find_if(scenario.events.begin(), scenario.events.end(),
                                        [&](const ScenarioEvent& e) { return e.field == needed.field; });
        what = std::string(eventKindName(event->kind)) + " at " + formatCoordinate(event->atSeconds) + " s" +
               (event->kind == EventKind::Sleep ? " and the sleep to its end" : "");
    }
    return prefix + "the run needs at least " + formatGameTime(static_cast<double>(needed.frames) / World::kFramesPerSecond) +
           " of game time (" + what + ", then " + std::to_string(World::kTailSeconds) +
           " s more), beyond the limit of " + limit + "; an \"end\" within the limit stops it there";
}

std::string formatLimit(long long frames)
{
    // Exactly one day reads "1 day", and a multiple such as two days reads "2 days". Zero and
    // anything that is not whole days fall through to h:mm:ss.t.
    if (frames > 0 && frames % kFramesPerDay == 0)
        return std::to_string(frames / kFramesPerDay) + (frames == kFramesPerDay ? " day" : " days");
    return formatGameTime(static_cast<double>(frames) / World::kFramesPerSecond);
}
