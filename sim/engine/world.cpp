// The world's frame step: events, clock, route, fight.
#include "world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hookkit/geometry.h"
#include "site_names.h"

namespace {

constexpr long long kMinutesPerDay = 24 * 60;

}  // namespace

World::World(const Scenario& scenario, Timeline& timeline)
    : scenario_(scenario), timeline_(timeline), random_(scenario.seed), player_(scenario.route.front().position),
      pauseLeft_(scenario.route.front().pauseSeconds)
{
    if (scenario.endSeconds)
        endFrame_ = static_cast<long long>(std::ceil(*scenario.endSeconds * kFramesPerSecond));
    updateClock();
    if (timeline_.active()) {
        track_.push_back({0, player_});
        clockChanges_.push_back({0, clockMinutes_});
    }
}

void World::updateClock()
{
    const long long clockMs = clockFrames_ * 1000 / kFramesPerSecond;
    const long long minutes = scenario_.startMinuteOfDay + sleptMinutes_ + clockMs / scenario_.msPerGameMinute;
    // clock_ starts as day 1 0:00, which is what 0 minutes reads.
    if (minutes == clockMinutes_)
        return;
    clockMinutes_ = minutes;
    clock_.day = static_cast<int>(clockMinutes_ / kMinutesPerDay) + 1;
    clock_.hour = static_cast<int>(clockMinutes_ % kMinutesPerDay / 60);
    clock_.minute = static_cast<int>(clockMinutes_ % 60);
}

void World::step()
{
    // The clock of a frame not begun on hold moves first, so the frame's events, and what the
    // plug-in does in it, all carry the frame's one clock time.
    ++frame_;
    const Vec3 before = player_;
    const bool heldAtStart = onHold_;
    if (!heldAtStart) {
        ++clockFrames_;
        updateClock();
    }
    while (nextEvent_ < scenario_.events.size() &&
           scenario_.events[nextEvent_].atSeconds * kFramesPerSecond <= static_cast<double>(frame_))
        fire(scenario_.events[nextEvent_++]);
    if (!heldAtStart && !onHold_) {
        const double dt = 1.0 / kFramesPerSecond;
        if (sleepMinutesLeft_ > 0) {
            advanceSleep();
        } else {
            if (!playerDead_)
                movePlayer(dt);
            fight(dt);
        }
    }
    recordFrame(before);
    // Without a set end, run on a while once nothing more is planned: every event fired, no sleep
    // under way and the route done (or the player lying dead with nothing left to raise him).
    if (endFrame_ == 0 && nextEvent_ == scenario_.events.size() && sleepMinutesLeft_ == 0 &&
        ((nextWaypoint_ >= scenario_.route.size() && pauseLeft_ <= 0) || playerDead_))
        endFrame_ = frame_ + static_cast<long long>(kTailSeconds) * kFramesPerSecond;
}

// A track point where the player's movement from one frame to the next changes; a jump is
// drawn as two points of one frame. The clock's minutes are noted as they change.
void World::recordFrame(const Vec3& before)
{
    if (!timeline_.active())
        return;
    if (clockMinutes_ != clockChanges_.back().minutes)
        clockChanges_.push_back({frame_, clockMinutes_});
    const std::array<double, 3> step = {double(player_.x) - before.x, double(player_.y) - before.y,
                                        double(player_.z) - before.z};
    if (jumped_) {
        jumped_ = false;
        addTrackPoint(frame_ - 1, before);
        addTrackPoint(frame_, before);
        addTrackPoint(frame_, player_);
        lastStep_ = {};
        return;
    }
    // Positions are floats, so the steps of one leg differ in their last bits.
    constexpr double kSameStep = 1e-3;
    for (std::size_t i = 0; i < step.size(); ++i) {
        if (std::abs(step[i] - lastStep_[i]) > kSameStep) {
            addTrackPoint(frame_ - 1, before);
            break;
        }
    }
    lastStep_ = step;
}

void World::addTrackPoint(long long frame, const Vec3& position)
{
    const TrackPoint& last = track_.back();
    if (last.frame == frame && last.position == position)
        return;
    track_.push_back({frame, position});
}

std::vector<TrackPoint> World::track() const
{
    std::vector<TrackPoint> track = track_;
    if (!track.empty() && (track.back().frame != frame_ || !(track.back().position == player_)))
        track.push_back({frame_, player_});
    return track;
}

std::string World::whyStuck() const
{
    if (!stuck())
        return "";
    const std::string what = holdEvent_ != nullptr ? holdEvent_->field + ": hold-on" : "hold-on";
    return scenario_.source + ": " + what + " puts the game on hold for good (no hold-off follows) before the "
                                      "route is done, so the run could never finish";
}

std::vector<std::string> World::takeWarnings()
{
    std::vector<std::string> taken;
    taken.swap(warnings_);
    return taken;
}

void World::warn(const ScenarioEvent& event, const std::string& what)
{
    warnings_.push_back(scenario_.source + ": " + event.field + ": " + what);
}

void World::advanceSleep()
{
    const long long minutes = std::min<long long>(kSleepMinutesPerFrame, sleepMinutesLeft_);
    sleptMinutes_ += minutes;
    sleepMinutesLeft_ -= minutes;
    updateClock();
    if (sleepMinutesLeft_ > 0)
        return;
    const Stamp now = stamp();
    timeline_.emit(now, "wake", {{"minutes", sleepMinutes_}},
                   "player wakes at " + formatClock(now) + " after " +
                       formatCoordinate(static_cast<double>(sleepMinutes_) / 60) + " h of sleep");
    sleepMinutes_ = 0;
}

void World::fire(const ScenarioEvent& event)
{
    switch (event.kind) {
    case EventKind::KillMembers: {
        const bool anyStanding = std::any_of(inWorld_.begin(), inWorld_.end(),
                                             [this](std::uint32_t handle) { return !findPed(handle)->dead; });
        if (!anyStanding)
            warn(event, "kill-members at " + formatCoordinate(event.atSeconds) + " s, but no member is standing then");
        int left = event.count;
        for (const std::uint32_t handle : inWorld_) {
            if (left == 0)
                break;
            SimPed& ped = *findPed(handle);
            if (ped.dead)
                continue;
            kill(ped, "scenario");
            --left;
        }
        break;
    }
    case EventKind::KillPlayer:
        if (!playerDead_) {
            playerDead_ = true;
            timeline_.emit(stamp(), "player-dead", {{"pos", point(player_)}}, "player dies at " + place(player_));
        }
        break;
    case EventKind::RespawnPlayer:
        if (event.position && !(*event.position == player_)) {
            player_ = *event.position;
            jumped_ = true;
        }
        if (playerDead_) {
            playerDead_ = false;
            timeline_.emit(stamp(), "player-respawned", {{"pos", point(player_)}},
                           "player respawns at " + place(player_));
        }
        break;
    case EventKind::HoldOn:
        if (!onHold_) {
            onHold_ = true;
            holdEvent_ = &event;
            timeline_.emit(stamp(), "hold-on", {}, "game on hold (pause menu)");
        }
        break;
    case EventKind::HoldOff:
        if (onHold_) {
            onHold_ = false;
            timeline_.emit(stamp(), "hold-off", {}, "game resumes");
        }
        break;
    case EventKind::Sleep: {
        const auto minutes = static_cast<long long>(std::llround(event.hours * 60));
        const Stamp before = stamp();
        char line[128];
        if (minutes < 0) {
            // The clock set back (soak runs only): in one frame, as a host's clock change would.
            sleptMinutes_ += minutes;
            updateClock();
            const Stamp after = stamp();
            std::snprintf(line, sizeof line, "clock set back %s h: %02d:%02d -> day %d %02d:%02d",
                          formatCoordinate(-event.hours).c_str(), before.hour, before.minute, after.day, after.hour,
                          after.minute);
            timeline_.emit(after, "clock-set-back", {{"minutes", minutes}}, line);
            break;
        }
        sleepMinutesLeft_ += minutes;
        sleepMinutes_ += minutes;
        std::snprintf(line, sizeof line, "player sleeps %s h from %02d:%02d: the clock runs %d in-game minutes a second",
                      formatCoordinate(event.hours).c_str(), before.hour, before.minute,
                      kSleepMinutesPerFrame * kFramesPerSecond);
        timeline_.emit(before, "sleep", {{"minutes", minutes}, {"pos", point(player_)}}, line);
        break;
    }
    }
}

void World::movePlayer(double dt)
{
    if (pauseLeft_ > 0) {
        pauseLeft_ -= dt;
        return;
    }
    if (nextWaypoint_ >= scenario_.route.size())
        return;
    const Waypoint& target = scenario_.route[nextWaypoint_];
    const double left = hookkit::distance(player_, target.position);
    const double stride = target.speed * dt;
    if (left <= stride) {
        player_ = target.position;
        pauseLeft_ = target.pauseSeconds;
        timeline_.emit(stamp(), "waypoint", {{"index", nextWaypoint_}, {"pos", point(player_)}},
                       "player reaches waypoint " + std::to_string(nextWaypoint_) + ": " + target.label);
        ++nextWaypoint_;
        return;
    }
    const double f = stride / left;
    player_.x = static_cast<float>(player_.x + (double(target.position.x) - player_.x) * f);
    player_.y = static_cast<float>(player_.y + (double(target.position.y) - player_.y) * f);
    player_.z = static_cast<float>(player_.z + (double(target.position.z) - player_.z) * f);
}

// While a fighting member is within range of the living player, the nearest one falls every
// fightSeconds; out of range the exchange starts over.
void World::fight(double dt)
{
    if (scenario_.fightSeconds <= 0 || playerDead_)
        return;
    SimPed* nearest = nullptr;
    double nearestDistance = scenario_.fightRange;
    for (const std::uint32_t handle : inWorld_) {
        SimPed& ped = *findPed(handle);
        if (ped.dead || !ped.fighting)
            continue;
        const double d = hookkit::distance(player_, ped.position);
        if (d <= nearestDistance) {
            nearest = &ped;
            nearestDistance = d;
        }
    }
    if (nearest == nullptr) {
        fightTimer_ = 0;
        return;
    }
    fightTimer_ += dt;
    if (fightTimer_ + 1e-9 >= scenario_.fightSeconds) {
        fightTimer_ = 0;
        kill(*nearest, "fight");
    }
}

void World::kill(SimPed& ped, const char* cause)
{
    ped.dead = true;
    int standing = 0;
    for (const std::uint32_t handle : inWorld_)
        standing += findPed(handle)->dead ? 0 : 1;
    timeline_.emit(stamp(), "member-dead", {{"ped", ped.handle}, {"cause", cause}, {"standing", standing}},
                   "member " + std::to_string(ped.handle) + " falls (" + cause + "), " + std::to_string(standing) +
                       " standing");
}

SimPed& World::createPed(std::uint32_t model, Vec3 position)
{
    SimPed ped;
    ped.handle = nextHandle_++;
    ped.model = model;
    ped.position = position;
    peds_.push_back(ped);
    inWorld_.push_back(ped.handle);
    return peds_.back();
}

void World::removePed(SimPed& ped)
{
    ped.deleted = true;
    lastRemoved_ = ped.handle;
    std::erase(inWorld_, ped.handle);
}

std::int32_t World::randomInRange(std::int32_t low, std::int32_t high)
{
    if (high <= low)
        return low;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    return static_cast<std::int32_t>(low + static_cast<std::int64_t>(random_() % span));
}

int World::modelLoadPolls() { return static_cast<int>(random_() % 3); }
