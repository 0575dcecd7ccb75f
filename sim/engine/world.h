// The simulated world: the player on his route, the in-game clock, the hold and sleeps, and the
// peds the plug-in creates, as physical facts. It moves one frame (1/30 s of game time) per step,
// driven by a scenario, which a driver may extend while the world plays (a route and events fed
// as they come); it answers the plug-in's natives from those facts; and it reports what happens
// to its listeners as facts, without words: telling them is the narrator's.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game_time.h"
#include "hookkit/geometry.h"
#include "hookkit/model_polls.h"
#include "hookkit/names.h"
#include "hookkit/protocol.h"
#include "scenario.h"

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
};

class World;

// What happens in the world, as it happens. Every call comes with the world as it is just after.
class WorldListener {
public:
    virtual ~WorldListener() = default;
    // The player has reached route[index].
    virtual void onWaypoint(const World&, std::size_t /*index*/) {}
    virtual void onPlayerDead(const World&) {}
    virtual void onPlayerRespawned(const World&) {}
    // A respawn event has put the player somewhere else than where he was: a jump, not a move.
    virtual void onPlayerPlaced(const World&) {}
    virtual void onHold(const World&, bool /*on*/) {}
    // A sleep of `minutes` begins (`event` gives it), the clock reading `before`.
    virtual void onSleep(const World&, const ScenarioEvent& /*event*/, long long /*minutes*/, const Stamp& /*before*/) {}
    // The sleep under way, `minutes` in all, is over.
    virtual void onWake(const World&, long long /*minutes*/) {}
    // The clock was set back by `minutes` (negative) in one frame, from `before` (soak runs only).
    virtual void onClockSetBack(const World&, const ScenarioEvent& /*event*/, long long /*minutes*/,
                                const Stamp& /*before*/) {}
    // A member fell, by the fight rule or a scenario event ("fight" or "scenario"); `standing`
    // members are left standing.
    virtual void onMemberDead(const World&, const SimPed&, const char* /*cause*/, int /*standing*/) {}
    // The plug-in created a ped, or deleted one: it is in the world, or out of it for good.
    virtual void onPedCreated(const World&, const SimPed&) {}
    virtual void onPedRemoved(const World&, const SimPed&) {}
    // A line was spoken: by the player (World::kPlayerPed) or a member.
    virtual void onSpeech(const World&, std::uint32_t /*speaker*/, const char* /*line*/, std::uint32_t /*variation*/) {}
    // The frame's step is done (the plug-in has not yet run in it).
    virtual void onStep(const World&) {}
};

class World {
public:
    static constexpr std::uint32_t kPlayerPed = 42;
    static constexpr std::uint32_t kPlayerId = 0;

    // The world plays `scenario`, which must outlive it; a driver may append waypoints and events
    // (in time order, not before the frame under way) between steps.
    explicit World(const Scenario& scenario);

    // Listeners are told in the order they were added.
    void addListener(WorldListener* listener) { listeners_.push_back(listener); }

    const Scenario& scenario() const { return scenario_; }
    long long frame() const { return frame_; }
    double seconds() const { return static_cast<double>(frame_) / kFramesPerSecond; }
    Stamp stamp() const
    {
        Stamp stamp = clock_;
        stamp.seconds = seconds();
        return stamp;
    }
    // What the clock reads, in minutes since day 1 0:00.
    long long clockMinutes() const { return clockMinutes_; }

    // Advances one frame: due events, then the clock, the player and the fight as the frame rule
    // says.
    void step();
    // The scenario has run its course.
    bool finished() const { return endFrame_ != 0 && frame_ >= endFrame_; }
    // The world can never finish: on hold for good. holdingEvent() put it on hold.
    bool stuck() const
    {
        return onHoldForGood(onHold_, nextEvent_ < scenario_.events.size(), endFrame_ != 0);
    }
    const ScenarioEvent& holdingEvent() const { return scenario_.events[holdEvent_]; }
    // kill-members events that found no member standing since the last call.
    bool hasIdleEvents() const { return !idleEvents_.empty(); }
    std::vector<std::size_t> takeIdleEvents();
    // Frames the scenario runs for, when its end is known in advance; 0 otherwise.
    long long plannedFrames() const { return endFrame_; }

    Vec3 player() const { return player_; }
    bool playerDead() const { return playerDead_; }
    bool onHold() const { return onHold_; }

    // Any ped ever created, deleted ones included; nullptr for a handle never issued.
    const SimPed* findPed(std::uint32_t handle) const
    {
        const std::size_t index = handle - kFirstHandle;  // wraps to a huge index below the first handle
        return handle >= kFirstHandle && index < peds_.size() ? &peds_[index] : nullptr;
    }
    // Every ped ever created, in creation order.
    const std::vector<SimPed>& peds() const { return peds_; }
    // Handles of the peds still in the world, in creation order.
    const std::vector<std::uint32_t>& pedsInWorld() const { return inWorld_; }
    // The ped deleted last.
    std::uint32_t lastRemoved() const { return lastRemoved_; }
    // The names the world knows by their hashes: every name the plug-in has hashed.
    const hookkit::NameBook& names() const { return names_; }

    // The world's answer to a native (world_answers.h). The plug-in's creating, setting up and
    // deleting of peds acts on the world here.
    hookkit::Answer answer(const hookkit::Call& call);
    // The answer to distanceBetween, which needs nothing of the world: the host's measure.
    // Inline: it is 87 of an idle tick's 98 natives.
    static hookkit::Answer answerDistance(const hookkit::Call& call)
    {
        return hookkit::Answer::ofFloat(hookkit::hostDistance(Vec3{call.f32(0), call.f32(1), call.f32(2)},
                                                              Vec3{call.f32(3), call.f32(4), call.f32(5)}));
    }

private:
    void fire(std::size_t index);
    void movePlayer(double dt);
    void fight(double dt);
    void kill(SimPed& ped, const char* cause);
    void advanceSleep();
    // findPed() for the world to change the ped.
    SimPed* editPed(std::uint32_t handle) { return const_cast<SimPed*>(findPed(handle)); }
    SimPed& createPed(std::uint32_t model, Vec3 position);
    void removePed(SimPed& ped);
    // Inclusive bounds; low when high < low.
    std::int32_t randomInRange(std::int32_t low, std::int32_t high);
    // Sets clockMinutes_ and clock_ from the frames the clock has run and the minutes slept;
    // called at each change of either, so that the clock, read several times a frame, is not
    // worked out anew.
    void updateClock();
    template <class Fact>
    void tell(Fact fact)
    {
        for (WorldListener* listener : listeners_)
            fact(*listener);
    }

    const Scenario& scenario_;
    std::vector<WorldListener*> listeners_;
    std::mt19937_64 random_;
    hookkit::NameBook names_;
    hookkit::ModelPolls modelPolls_;
    long long frame_ = 0;
    long long clockFrames_ = 0;  // frames not on hold: the clock runs with them
    long long clockMinutes_ = 0; // what the clock reads, in minutes since day 1 0:00
    Stamp clock_;                // ... as day, hour and minute
    long long sleptMinutes_ = 0;       // added to the clock by sleeps so far
    long long sleepMinutesLeft_ = 0;   // of the sleep under way
    long long sleepMinutes_ = 0;       // the whole sleep under way
    std::size_t holdEvent_ = 0;        // the event that put the game on hold
    std::vector<std::size_t> idleEvents_;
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
};
