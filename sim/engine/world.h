// The simulated world: the player on a route, the in-game clock, the peds the plug-in creates,
// and the scenario's timed events. It moves one frame (1/30 s of game time) per step and knows
// nothing of natives; the host answers those from it.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scenario.h"
#include "timeline.h"

struct SimPed {
    std::uint32_t handle = 0;
    std::uint32_t model = 0;
    Vec3 position{};
    bool dead = false;
    bool deleted = false;
    bool fighting = false;       // told to fight the player
    std::uint32_t relationshipGroup = 0;
    std::uint32_t blipStyle = 0;
    std::uint32_t weapon = 0;
    std::uint32_t ammoType = 0;
    std::int32_t ammoCount = 0;
    int ambush = -1;             // which inferred ambush it belongs to
};

// A point of the player's track: where he is at the end of a frame at which his motion changes
// (he sets off, turns, stops, is moved). Between two points he moves in a straight line at an even
// pace; two points of the same frame mark a jump from the first place to the second.
struct TrackPoint {
    long long frame;
    Vec3 position;
};

// A change of the in-game clock: from the end of `frame` on it reads `minutes` since day 1 0:00.
struct ClockPoint {
    long long frame;
    long long minutes;
};

class World {
public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr std::uint32_t kPlayerPed = 42;
    static constexpr std::uint32_t kPlayerId = 0;
    static constexpr int kTailSeconds = 60;  // run on this long after the last event and waypoint
    // No run goes on longer than this, whatever the scenario: the host cuts it there.
    static constexpr long long kMaxFrames = 30LL * 24 * 3600 * kFramesPerSecond;

    World(const Scenario& scenario, Timeline& timeline);

    const Scenario& scenario() const { return scenario_; }
    long long frame() const { return frame_; }
    double seconds() const { return static_cast<double>(frame_) / kFramesPerSecond; }
    Stamp stamp() const
    {
        Stamp stamp = clock_;
        stamp.seconds = seconds();
        return stamp;
    }
    int clockHour() const { return clock_.hour; }
    int clockMinute() const { return clock_.minute; }

    // Advances one frame: due events, then (unless on hold) the clock, the player and the fight;
    // while the player sleeps, the clock runs fast and the player and the fight stand still.
    void step();
    // The scenario has run its course.
    bool finished() const { return endFrame_ != 0 && frame_ >= endFrame_; }
    // The world can never finish: on hold with nothing left to lift it. whyStuck() says so.
    bool stuck() const { return onHold_ && endFrame_ == 0 && nextEvent_ == scenario_.events.size(); }
    std::string whyStuck() const;
    // Warnings found since the last call, one line each naming the event.
    bool hasWarnings() const { return !warnings_.empty(); }
    std::vector<std::string> takeWarnings();
    // Frames the scenario runs for, when its end is known in advance; 0 otherwise.
    long long plannedFrames() const { return endFrame_; }

    Vec3 player() const { return player_; }
    bool playerDead() const { return playerDead_; }
    bool onHold() const { return onHold_; }
    bool asleep() const { return sleepMinutesLeft_ > 0; }

    SimPed& createPed(std::uint32_t model, Vec3 position);
    // Marks the ped deleted: it leaves the world for good.
    void removePed(SimPed& ped);
    std::uint32_t lastRemoved() const { return lastRemoved_; }
    // Any ped ever created, deleted ones included; nullptr for a handle never issued.
    SimPed* findPed(std::uint32_t handle) { return const_cast<SimPed*>(std::as_const(*this).findPed(handle)); }
    const SimPed* findPed(std::uint32_t handle) const
    {
        const std::size_t index = handle - kFirstHandle;  // wraps to a huge index below the first handle
        return handle >= kFirstHandle && index < peds_.size() ? &peds_[index] : nullptr;
    }
    // Every ped ever created, in creation order.
    const std::vector<SimPed>& peds() const { return peds_; }
    // Handles of the peds still in the world, in creation order.
    const std::vector<std::uint32_t>& pedsInWorld() const { return inWorld_; }

    // The player's track and the clock's changes so far, kept while the timeline is active: enough
    // to place the player and read the clock at any moment of the run without running it again.
    std::vector<TrackPoint> track() const;
    const std::vector<ClockPoint>& clockChanges() const { return clockChanges_; }

    // Inclusive bounds; low when high < low.
    std::int32_t randomInRange(std::int32_t low, std::int32_t high);
    // How many isModelLoaded polls answer "not yet" after a request: 0 to 2 frames of streaming.
    int modelLoadPolls();

private:
    void fire(const ScenarioEvent& event);
    void movePlayer(double dt);
    void fight(double dt);
    void kill(SimPed& ped, const char* cause);
    void advanceSleep();
    void warn(const ScenarioEvent& event, const std::string& what);
    void recordFrame(const Vec3& before);
    void addTrackPoint(long long frame, const Vec3& position);
    // Sets clockMinutes_ and clock_ from the frames the clock has run and the minutes slept;
    // called at each change of either, so that the clock, read several times a frame, is not
    // worked out anew.
    void updateClock();

    const Scenario& scenario_;
    Timeline& timeline_;
    std::mt19937_64 random_;
    long long frame_ = 0;
    long long clockFrames_ = 0;  // frames not on hold: the clock runs with them
    long long clockMinutes_ = 0; // what the clock reads, in minutes since day 1 0:00
    Stamp clock_;                // ... as day, hour and minute
    long long sleptMinutes_ = 0;       // added to the clock by sleeps so far
    long long sleepMinutesLeft_ = 0;   // of the sleep under way
    long long sleepMinutes_ = 0;       // the whole sleep under way
    const ScenarioEvent* holdEvent_ = nullptr;  // the event that put the game on hold
    std::vector<std::string> warnings_;
    Vec3 player_{};
    bool playerDead_ = false;
    bool onHold_ = false;
    std::size_t nextWaypoint_ = 1;
    double pauseLeft_ = 0;
    std::size_t nextEvent_ = 0;
    double fightTimer_ = 0;
    long long endFrame_ = 0;
    static constexpr std::uint32_t kFirstHandle = 0x100;
    std::uint32_t nextHandle_ = kFirstHandle;  // handles are issued in order, so a handle indexes peds_
    std::vector<SimPed> peds_;
    std::vector<std::uint32_t> inWorld_;
    std::uint32_t lastRemoved_ = 0;  // kept so long runs with thousands of peds stay fast
    std::vector<TrackPoint> track_;
    std::vector<ClockPoint> clockChanges_;
    std::array<double, 3> lastStep_{};  // the player's movement in the last frame
    bool jumped_ = false;               // a respawn moved the player in this frame
};
