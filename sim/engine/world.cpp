// The world's frame step: events, clock, route, fight.
#include "world.h"

#include <algorithm>
#include <cmath>

#include "hookkit/geometry.h"

namespace {

// Minutes in one day, used to split the clock's minute count into day, hour and minute.
constexpr long long kMinutesPerDay = 24 * 60;

}  // namespace

// The player starts on route[0] and waits out its pause there, so the route must hold at least one
// waypoint, and nextWaypoint_ begins at 1.
World::World(const Scenario& scenario)
    : scenario_(scenario), random_(scenario.seed), player_(scenario.route.front().position),
      pauseLeft_(scenario.route.front().pauseSeconds)
{
    // A set end becomes a fixed last frame. Without one, endFrame_ stays 0 until step() plans the
    // tail.
    if (scenario.endSeconds)
        endFrame_ = frameAt(*scenario.endSeconds);
    // Puts the starting minute of day into clock_ before any frame runs.
    updateClock();
}

void World::updateClock()
{
    // Game milliseconds the clock has run: at 30 frames a second, 45 clock frames give 1500 ms.
    const long long clockMs = clockFrames_ * 1000 / kFramesPerSecond;
    // Held frames never reach clockFrames_, while sleeps and set-backs enter through
    // sleptMinutes_. With msPerGameMinute at 2000, 1500 ms adds no whole minute yet.
    const long long minutes = scenario_.startMinuteOfDay + sleptMinutes_ + clockMs / scenario_.msPerGameMinute;
    // clock_ starts as day 1 0:00, which is what 0 minutes reads.
    if (minutes == clockMinutes_)
        return;
    clockMinutes_ = minutes;
    // For example, 1530 minutes gives day 2 (1530 / 1440 + 1), hour 1 (90 / 60) and minute 30.
    clock_.day = static_cast<int>(clockMinutes_ / kMinutesPerDay) + 1;
    clock_.hour = static_cast<int>(clockMinutes_ % kMinutesPerDay / 60);
    clock_.minute = static_cast<int>(clockMinutes_ % 60);
}

void World::step()
{
    // The clock of a frame not begun on hold moves first, so the frame's events, and what the
    // plug-in does in it, all carry the frame's one clock time.
    ++frame_;
    // Read before events fire. A hold-off event in this frame therefore neither restarts this
    // frame's clock nor frees this frame; both wait for the next frame.
    const bool heldAtStart = onHold_;
    if (!heldAtStart) {
        ++clockFrames_;
        updateClock();
    }
    // Events fire in scenario order, each once. Every event due by this frame fires, several on
    // one frame included.
    while (nextEvent_ < scenario_.events.size() && dueBy(scenario_.events[nextEvent_].atSeconds, frame_))
        fire(nextEvent_++);
    // A frame begun on hold stays held, even if its events lift the hold.
    switch (frameUse(heldAtStart || onHold_, sleepMinutesLeft_ > 0, playerDead_)) {
    // Held and still frames leave the player, the sleep and the fight as they are.
    case FrameUse::Held:
    case FrameUse::Still:
        break;
    // A sleeping frame advances the sleep instead of moving the player.
    case FrameUse::Sleep:
        advanceSleep();
        break;
    // The player moves first, so the fight measures distances from his new place in the same
    // frame.
    case FrameUse::Move:
        movePlayer(1.0 / kFramesPerSecond);
        fight(1.0 / kFramesPerSecond);
        break;
    }
    // Listeners hear of the frame only after all its changes, so a track recorder reads the
    // frame's final position.
    tell([this](WorldListener& l) { l.onStep(*this); });
    // Without a set end, run on a while once nothing more is planned: every event fired, no sleep
    // under way and the route done (or the player lying dead with nothing left to raise him).
    if (endFrame_ == 0 && nextEvent_ == scenario_.events.size() && sleepMinutesLeft_ == 0 &&
        ((nextWaypoint_ >= scenario_.route.size() && pauseLeft_ <= 0) || playerDead_))
        endFrame_ = frame_ + static_cast<long long>(kTailSeconds) * kFramesPerSecond;
}

std::vector<std::size_t> World::takeIdleEvents()
{
    // The swap hands over the pending list and leaves idleEvents_ empty, so each idle event is
    // returned only once.
    std::vector<std::size_t> taken;
    taken.swap(idleEvents_);
    return taken;
}

void World::advanceSleep()
{
    // A long sleep is spread over frames: if kSleepMinutesPerFrame were 10, a 25-minute sleep
    // would pass as 10, 10 and 5.
    const long long minutes = std::min<long long>(kSleepMinutesPerFrame, sleepMinutesLeft_);
    sleptMinutes_ += minutes;
    sleepMinutesLeft_ -= minutes;
    updateClock();
    // Nothing is told until the last minute passes. onWake then gets sleepMinutes_, the sum of
    // every sleep event since the last wake, which is cleared for the next sleep.
    if (sleepMinutesLeft_ > 0)
        return;
    tell([this](WorldListener& l) { l.onWake(*this, sleepMinutes_); });
    sleepMinutes_ = 0;
}

void World::fire(std::size_t index)
{
    // Each case tells listeners only on a change of state, so a repeated kill-player, hold or
    // hold-off event tells nothing.
    const ScenarioEvent& event = scenario_.events[index];
    switch (event.kind) {
    case EventKind::KillMembers: {
        // Checked before any killing. An event that finds no member standing is queued for
        // takeIdleEvents, and the loop below then kills nothing.
        const bool anyStanding = std::any_of(inWorld_.begin(), inWorld_.end(),
                                             [this](std::uint32_t handle) { return !findPed(handle)->dead; });
        if (!anyStanding)
            idleEvents_.push_back(index);
        // Kills up to `count` standing members, oldest in creation order first; a count of 0 kills
        // none.
        int left = event.count;
        for (const std::uint32_t handle : inWorld_) {
            if (left == 0)
                break;
            SimPed& ped = *editPed(handle);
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
            tell([this](WorldListener& l) { l.onPlayerDead(*this); });
        }
        break;
    case EventKind::RespawnPlayer:
        // Only a given position that differs moves the player. That move is told as a jump,
        // through onPlayerPlaced, before any revival.
        if (event.position && !(*event.position == player_)) {
            player_ = *event.position;
            tell([this](WorldListener& l) { l.onPlayerPlaced(*this); });
        }
        // A respawn with no position, on a living player, changes nothing.
        if (playerDead_) {
            playerDead_ = false;
            tell([this](WorldListener& l) { l.onPlayerRespawned(*this); });
        }
        break;
    case EventKind::HoldOn:
        if (!onHold_) {
            onHold_ = true;
            // Kept so that holdingEvent() can name the event behind a hold that never lifts.
            holdEvent_ = index;
            tell([this](WorldListener& l) { l.onHold(*this, true); });
        }
        break;
    case EventKind::HoldOff:
        if (onHold_) {
            onHold_ = false;
            tell([this](WorldListener& l) { l.onHold(*this, false); });
        }
        break;
    case EventKind::Sleep: {
        // Hours become whole minutes, rounded half away from zero: 7.5 hours are 450 minutes.
        const auto minutes = static_cast<long long>(std::llround(event.hours * 60));
        // Taken before the clock changes, so listeners get the reading the sleep or set-back
        // starts from.
        const Stamp before = stamp();
        if (minutes < 0) {
            // The clock set back (soak runs only): in one frame, as a host's clock change would.
            sleptMinutes_ += minutes;
            updateClock();
            tell([&](WorldListener& l) { l.onClockSetBack(*this, event, minutes, before); });
            break;
        }
        // A positive sleep only queues minutes; step() spends them in later frames through
        // advanceSleep.
        sleepMinutesLeft_ += minutes;
        sleepMinutes_ += minutes;
        tell([&](WorldListener& l) { l.onSleep(*this, event, minutes, before); });
        break;
    }
    }
}

void World::movePlayer(double dt)
{
    // A waypoint's pause runs out before the walk to the next one starts. The frame in which it
    // drops to 0 or below still moves nothing.
    if (pauseLeft_ > 0) {
        pauseLeft_ -= dt;
        return;
    }
    // Past the last waypoint the player stays where he is.
    if (nextWaypoint_ >= scenario_.route.size())
        return;
    const Waypoint& target = scenario_.route[nextWaypoint_];
    const double left = hookkit::distance(player_, target.position);
    const double stride = target.speed * dt;
    // Within one stride, the player lands exactly on the waypoint and starts its pause. The rest
    // of that stride is not used.
    if (left <= stride) {
        player_ = target.position;
        pauseLeft_ = target.pauseSeconds;
        const std::size_t reached = nextWaypoint_++;
        tell([&](WorldListener& l) { l.onWaypoint(*this, reached); });
        return;
    }
    // Otherwise he moves one stride along the straight line. At speed 6 and 1/30 s the stride is
    // 0.2, so a waypoint 10 away gives f = 0.02.
    const double f = stride / left;
    // Worked in double and stored as float, so positions carry float rounding from frame to frame.
    player_.x = static_cast<float>(player_.x + (double(target.position.x) - player_.x) * f);
    player_.y = static_cast<float>(player_.y + (double(target.position.y) - player_.y) * f);
    player_.z = static_cast<float>(player_.z + (double(target.position.z) - player_.z) * f);
}

// While a fighting member is within range of the living player, the nearest one falls every
// fightSeconds; out of range the exchange starts over.
void World::fight(double dt)
{
    // A fightSeconds of 0 or less turns the fight off, and a dead player takes no part in it.
    if (scenario_.fightSeconds <= 0 || playerDead_)
        return;
    SimPed* nearest = nullptr;
    // Only fighting members within fightRange count, the limit included. Because of <=, on equal
    // distances the later member in creation order wins.
    double nearestDistance = scenario_.fightRange;
    for (const std::uint32_t handle : inWorld_) {
        SimPed& ped = *editPed(handle);
        if (ped.dead || !ped.fighting)
            continue;
        const double d = hookkit::distance(player_, ped.position);
        if (d <= nearestDistance) {
            nearest = &ped;
            nearestDistance = d;
        }
    }
    if (nearest == nullptr) {
        // With no member in range, the count toward the next fall starts over.
        fightTimer_ = 0;
        return;
    }
    fightTimer_ += dt;
    // The tolerance lets summed 1/30 s steps reach a whole value despite rounding: 30 frames meet
    // a fightSeconds of 1.0. The timer is not reset when a different member becomes the nearest.
    if (fightTimer_ + 1e-9 >= scenario_.fightSeconds) {
        fightTimer_ = 0;
        kill(*nearest, "fight");
    }
}

void World::kill(SimPed& ped, const char* cause)
{
    // Marked dead before counting, so `standing` excludes this member: the first of five to fall
    // leaves 4.
    ped.dead = true;
    int standing = 0;
    for (const std::uint32_t handle : inWorld_)
        standing += findPed(handle)->dead ? 0 : 1;
    tell([&](WorldListener& l) { l.onMemberDead(*this, ped, cause, standing); });
}

SimPed& World::createPed(std::uint32_t model, Vec3 position)
{
    SimPed ped;
    // Handles run on from kFirstHandle and are never reused, so handle - kFirstHandle is the ped's
    // index in peds_, which findPed relies on.
    ped.handle = nextHandle_++;
    ped.model = model;
    ped.position = position;
    peds_.push_back(ped);
    inWorld_.push_back(ped.handle);
    // Told after the ped is stored, so listeners can already find it by its handle.
    tell([this](WorldListener& l) { l.onPedCreated(*this, peds_.back()); });
    return peds_.back();
}

void World::removePed(SimPed& ped)
{
    // The ped stays in peds_, flagged deleted, so findPed still answers for its handle; only
    // inWorld_ loses it.
    ped.deleted = true;
    lastRemoved_ = ped.handle;
    std::erase(inWorld_, ped.handle);
    tell([&](WorldListener& l) { l.onPedRemoved(*this, ped); });
}

std::int32_t World::randomInRange(std::int32_t low, std::int32_t high)
{
    if (high <= low)
        return low;
    // Worked in 64 bits because the full int32 range gives a span of 2^32, which 32 bits cannot
    // hold. For example, low 1 and high 6 give span 6 and results 1 to 6.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    return static_cast<std::int32_t>(low + static_cast<std::int64_t>(random_() % span));
}
