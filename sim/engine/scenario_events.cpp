// The event plan checked against the route: warnings for events that cannot do what they say,
// and the refusal of a hold that keeps the run from ever finishing.
#include <algorithm>

#include "scenario_limits.h"
#include "scenario_reader.h"
#include "timeline.h"
#include "world.h"

namespace {

std::string atTime(const ScenarioEvent& event)
{
    return " at " + formatCoordinate(event.atSeconds) + " s";
}

}  // namespace

// Events that cannot do what they say (a hold-off with no hold, a second kill-player, ...) and
// events past the end are warnings. An event past the end is followed all the same, so that its
// other faults show too. A hold that is never lifted, in a scenario without an end, while the
// route still has to move, is refused: the world stands still on hold and the run could not end.
void checkEventPlan(const Reader& in, Scenario& scenario, double routeFrames)
{
    const std::string prefix = scenario.source + ": ";
    std::vector<std::pair<std::size_t, std::string>> warnings;  // by the event's place in the file
    auto warn = [&](const ScenarioEvent& event, const std::string& why) {
        warnings.emplace_back(event.fileIndex, prefix + event.field + ": " + eventKindName(event.kind) + atTime(event) + why);
    };
    const long long endFrame = scenario.endSeconds ? PlanWalk::fireFrame(*scenario.endSeconds) : 0;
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
            warn(event, " comes after the end at " + formatCoordinate(*scenario.endSeconds) + " s and never happens");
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
    if (walk.onHold && !walk.dead && !scenario.endSeconds && !walk.movedByRespawn &&
        static_cast<double>(holdMovingFrames) < routeFrames)
        in.fail(holdSince->field, "hold-on" + atTime(*holdSince) +
                                      " is never followed by a hold-off, and with no \"end\" the run could never "
                                      "finish: the world stands still on hold before the route is done");
}

