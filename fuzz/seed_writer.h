// The seed writer: choices steered by a scripted world, recorded as the input that replays them.
// The input holds the bytes from which InputChoices reads the same choices back.
#pragma once

#include <cstdint>
#include <vector>

#include "choices.h"
#include "hookkit/protocol.h"
#include "runner.h"

namespace fuzz {

// A stretch of ticks in which the world stays the same. Everything a beat leaves out is what an
// exhausted input answers: handles, hashes and random values 0, flags false, the clock as it was.
struct Beat {
    enum class Distance { Far, Near, NaN };

    int ticks = 1;
    Distance distance = Distance::Far;  // every distance answered, to sites and members alike
    bool membersDead = false;
    bool playerDead = false;
    std::uint32_t hoursForward = 0;  // the clock's hour moves on this much at the beat's first reading
    bool modelNeverLoads = false;
};

// Hashes are the names' own, so models match their names, and created peds get the handles
// 1, 2, 3, ... A model loads at its first poll unless the beat says it never does.
class SeedWriter final : public Choices, public Watcher {
public:
    explicit SeedWriter(std::vector<Beat> beats) : beats_(std::move(beats)) {}

    std::uint32_t pick(Ask ask, std::uint32_t max) override;
    bool exhausted() override { return beat_ >= beats_.size(); }
    void answered(const hookkit::Call&, const hookkit::Answer&) override {}
    void tickEnded(int tick) override;

    // The input, once the run is over.
    std::vector<std::uint8_t> input() const;

private:
    std::uint32_t steer(Ask ask, const hookkit::Call& call);

    std::vector<Beat> beats_;
    std::size_t beat_ = 0;
    int tickOfBeat_ = 0;
    bool clockMoved_ = false;
    std::uint32_t pedsCreated_ = 0;
    std::vector<std::uint8_t> bytesRead_;  // in the order InputChoices reads them
};

}  // namespace fuzz
