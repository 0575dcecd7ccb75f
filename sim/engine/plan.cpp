// The event plan followed frame by frame: its warnings, the hold never lifted, and the least game
// time a scenario needs.
#include "plan.h"

#include <algorithm>
#include <cmath>

#include "format.h"

namespace {

std::string atTime(const ScenarioEvent& event) { return " at " + formatNumber(event.atSeconds) + " s"; }

}  // namespace

long long PlanWalk::reach(const ScenarioEvent& event)
{
    const long long frame = frameAt(event.atSeconds);
    if (frame > counted) {
        const long long span = frame - counted;
        // The span's first frames sleep while a sleep is under way; the rest are played alike.
        const long long asleep =
            frameUse(onHold, true, dead) == FrameUse::Sleep ? std::min(span, sleepLeft) : 0;
        sleepLeft -= asleep;
        if (frameUse(onHold, false, dead) == FrameUse::Move)
            movingFrames += span - asleep;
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
    movedByRespawn = movedByRespawn || event.position.has_value();
}

double routeFrames(const std::vector<Waypoint>& route)
{
    double frames = 0;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const Waypoint& to = route[i];
        if (i > 0) {
            const Vec3& from = route[i - 1].position;
            const double leg = std::hypot(double(to.position.x) - from.x, double(to.position.y) - from.y,
                                          double(to.position.z) - from.z);
            frames += leg / (to.speed / kFramesPerSecond + floatSpacing(from, to.position));
        }
        frames += std::max(0.0, to.pauseSeconds * kFramesPerSecond - 1);
    }
    return frames;
}

std::string eventWarning(const Scenario& scenario, const ScenarioEvent& event, const std::string& why)
{
    return scenario.source + ": " + event.field + ": " + eventKindName(event.kind) + atTime(event) + why;
}

std::string holdForGood(const Scenario& scenario, const ScenarioEvent& holdOn)
{
    return scenario.source + ": " + holdOn.field + ": hold-on" + atTime(holdOn) +
           " is never followed by a hold-off, and with no \"end\" the run could never finish: the world stands "
           "still on hold before the route is done";
}

// Events that cannot do what they say (a hold-off with no hold, a second kill-player, ...) and
// events past the end are warnings. An event past the end is followed all the same, so that its
// other faults show too. A hold that is never lifted, in a scenario without an end, while the
// route still has to move, is refused.
void checkEventPlan(Scenario& scenario)
{
    std::vector<std::pair<std::size_t, std::string>> warnings;  // by the event's place in the file
    auto warn = [&](const ScenarioEvent& event, const std::string& why) {
        warnings.emplace_back(event.fileIndex, eventWarning(scenario, event, why));
    };
    const long long endFrame = scenario.endSeconds ? frameAt(*scenario.endSeconds) : 0;
    PlanWalk walk;
    const ScenarioEvent* holdSince = nullptr;
    long long holdMovingFrames = 0;  // the frames the route moved before the current hold began
    // Each of these events sets one state; given while the state already holds, it does nothing.
    const struct {
        EventKind kind;
        const bool& state;
        bool to;
        const char* already;
    } stateEvents[] = {
        {EventKind::KillPlayer, walk.dead, true, ", but the player is already dead then"},
        {EventKind::RespawnPlayer, walk.dead, false, ", but the player is alive then"},
        {EventKind::HoldOn, walk.onHold, true, ", but the game is already on hold then"},
        {EventKind::HoldOff, walk.onHold, false, ", but the game is not on hold then"},
    };
    for (const ScenarioEvent& event : scenario.events) {
        const long long frame = walk.reach(event);
        if (endFrame != 0 && frame > endFrame)
            warn(event, " comes after the end at " + formatNumber(*scenario.endSeconds) + " s and never happens");
        for (const auto& set : stateEvents) {
            if (set.kind != event.kind)
                continue;
            if (set.state == set.to) {
                warn(event, set.already);
            } else if (event.kind == EventKind::HoldOn) {
                holdSince = &event;
                holdMovingFrames = walk.movingFrames;
            }
        }
        walk.apply(event);
    }
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, line] : warnings)
        scenario.warnings.push_back(std::move(line));
    // The route moves only in frames in which the player is alive and the game not on hold.
    if (onHoldForGood(walk.onHold, false, scenario.endSeconds.has_value()) && !walk.dead && !walk.movedByRespawn &&
        static_cast<double>(holdMovingFrames) < routeFrames(scenario.route))
        throw ScenarioError(holdForGood(scenario, *holdSince));
}

GameTimeNeeded leastGameTime(const Scenario& scenario)
{
    if (scenario.endSeconds)
        return {frameAt(*scenario.endSeconds), "end"};

    PlanWalk walk;
    long long lastFrame = 0;
    const ScenarioEvent* last = nullptr;
    const ScenarioEvent* lastSleep = nullptr;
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
    if (!onHoldForGood(walk.onHold, false, false)) {
        if (walk.sleepLeft > 0 && walk.counted + walk.sleepLeft - 1 > needed.frames)
            needed = {walk.counted + walk.sleepLeft - 1, lastSleep->field};
        const double routeLeft = routeFrames(scenario.route) - static_cast<double>(walk.movingFrames);
        if (!walk.dead && !walk.movedByRespawn && routeLeft > 0) {
            const auto routeDone =
                static_cast<long long>(std::ceil(static_cast<double>(walk.counted + walk.sleepLeft) + routeLeft - 1));
            if (routeDone >= needed.frames)
                needed = {routeDone, "route"};
        }
    }
    needed.frames += static_cast<long long>(kTailSeconds) * kFramesPerSecond;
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
        return prefix + formatNumber(*scenario.endSeconds) + " s is beyond the limit of " + limit;
    std::string what;
    if (needed.field == "route") {
        what = "the route at its speeds and pauses, standing still while the player sleeps, is dead or the game is "
               "on hold";
    } else {
        const auto event = std::find_if(scenario.events.begin(), scenario.events.end(),
                                        [&](const ScenarioEvent& e) { return e.field == needed.field; });
        what = std::string(eventKindName(event->kind)) + " at " + formatNumber(event->atSeconds) + " s" +
               (event->kind == EventKind::Sleep ? " and the sleep to its end" : "");
    }
    return prefix + "the run needs at least " + formatGameTime(static_cast<double>(needed.frames) / kFramesPerSecond) +
           " of game time (" + what + ", then " + std::to_string(kTailSeconds) +
           " s more), beyond the limit of " + limit + "; an \"end\" within the limit stops it there";
}
