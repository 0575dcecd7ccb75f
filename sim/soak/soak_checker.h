// The soak's invariant checker: watches a simulation from inside the host and, after every
// native, wait and frame, checks the world against the plug-in linked into the program (its
// registry, flags and cooldown count) and against a cooldown count of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cooldown_count.h"
#include "engine/simulation.h"

class SoakChecker : public SimObserver {
public:
    struct Figures {
        long long ticks = 0, ambushes = 0, created = 0, deleted = 0;
        long long bodiesCleared = 0, farPurged = 0, deathPurged = 0;
        long long resets = 0, scansAfterDeath = 0, playerDeaths = 0, leftAtUnload = 0;
        int days = 0;
    };

    const Figures& figures() const { return figures_; }
    long long failureCount() const { return failureCount_; }
    // The first failures, each with the frame and clock it happened at.
    const std::vector<std::string>& failures() const { return failures_; }

    void onNative(const World& world, const hookkit::Call& call, const hookkit::Answer& answer) override;
    void onWait(const World& world, unsigned long milliseconds) override;
    void onFault(const World& world, const std::string& what) override { fail(world, "protocol fault: " + what); }
    void afterFrame(const World& world) override;
    void beforeUnload(const World& world) override;
    void afterUnload(const World& world) override;

private:
    struct Tick {
        bool open = false;
        bool hold = false;         // isGameOnHold answered non-zero
        bool playerDead = false;   // as isPlayerDead answered in this tick
        bool waited = false;       // the tick has yielded with a non-zero wait: it spans frames
        bool created = false;
        bool scanned = false;
        bool reset = false;        // the checker's count ran out at this tick's clock reading
        bool resetFlagBefore = false;
        long long natives = 0;
    };

    void fail(const World& world, const std::string& what);
    void beginTick(const World& world, bool hold);
    // The count the plug-in should keep: in-game minutes the clock moves forward from one reading
    // to the next (mod a day), from the reading after a spawn until it reaches the cooldown.
    void onClockReading(const World& world, std::int32_t minuteOfDay);
    void onScan(const World& world);
    void onDelete(const World& world, const std::uint32_t* handle);
    void endTick(const World& world);
    // Every frame: the registry lists exactly the plug-in's peds still in the world. Mid-tick the
    // member being set up is in the world and not yet registered.
    void checkRegistry(const World& world);

    Figures figures_;
    Tick tick_;
    long long natives_ = 0;
    bool modelPollPending_ = false;
    long long failureCount_ = 0;
    std::vector<std::string> failures_;
    std::int32_t clockHour_ = 0;
    CooldownCount cooldown_;
    bool scanBlocked_ = false;
    bool deathSeenSinceSpawn_ = false;
    std::uint32_t lastCreated_ = 0;
    bool playerWasDead_ = false;
    bool unloading_ = false;
    long long deletedBeforeUnload_ = 0;
};
