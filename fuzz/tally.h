// What a run did as the host saw it: the events seeds promise, counted from natives and answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "runner.h"

namespace fuzz {

class Tally final : public Watcher {
public:
    int ticks = 0;
    long created = 0;
    long deleted = 0;
    long speeches = 0;
    int ambushes = 0;            // ticks that created five peds
    int respawnsAtSite = 0;      // ambushes whose first ped stands where an earlier ambush's did
    int deathPurges = 0;         // ticks with the player reported dead that deleted every created ped left
    // Lines said, the player alive, in a tick that has created and deleted nothing and reported
    // every ped it asked about dead.
    int victorySpeeches = 0;
    // Lines said, the player alive, after a ped reported dead in the tick was deleted.
    int departureSpeeches = 0;
    long longestRefusal = 0;     // isModelLoaded answered 0, most times in a row
    int nanTicks = 0;            // ticks in which every distance was answered NaN
    int nanTicksWithPeds = 0;    // of those, ticks that ended with created peds left

    void answered(const hookkit::Call& call, const hookkit::Answer& answer) override;
    void tickEnded(int tick) override;
    // One line per count.
    std::string report() const;

private:
    // The current tick.
    int tickCreated_ = 0;
    int tickDeleted_ = 0;
    bool playerDead_ = false;
    bool pedAlive_ = false;     // isPedDead answered 0
    std::unordered_set<std::uint32_t> dead_;  // handles isPedDead answered non-zero
    bool bodyDeleted_ = false;
    int distances_ = 0;
    int nanDistances_ = 0;
    long refusal_ = 0;
    std::vector<std::array<float, 3>> origins_;  // each ambush's first ped
};

}  // namespace fuzz
