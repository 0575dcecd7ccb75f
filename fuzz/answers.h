// The fuzz host's answers: every native answered by choices, out of what a hostile host may return.
// Beside them, the little world those answers imply: the clock, a requested model's polls, the
// handles issued and deleted.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "choices.h"
#include "hookkit/model_polls.h"
#include "hookkit/protocol.h"

namespace fuzz {

// ---- The kinds a choice picks from ----

// Ask::WordKind: handles, hashes, ids and random values.
enum WordKind : std::uint32_t {
    kZero, kRawWord, kOne, kAllOnes, kSignBit,
    kEarlierHandle,  // a handle createPed answered before: handles repeat
    kEarlierHash,    // a hash hashString answered before: models match names
    kSmallWord,      // 0 to kMaxSmall
};
inline constexpr std::uint32_t kMaxSmall = 31;

// Ask::HashKind: what hashString answers.
enum HashKind : std::uint32_t { kNameHash, kAnyWord };

// Ask::FlagKind: mostly false; true as 1, all ones, a value with a zero low byte, or raw bits.
enum FlagKind : std::uint32_t { kFalse, kTrueOne = 4, kTrueAllOnes, kTrueZeroLowByte, kTrueRaw };

// Ask::FloatKind: an index into kSpecialFloats, or kSpecialFloats.size() for raw bits.
// Entry 0, what an exhausted input answers, is far from everything.
extern const std::array<float, 22> kSpecialFloats;

// Ask::ClockKind: the hour or minute as read before, moved forward by Ask::ClockStep (up to
// kMaxClockStep), one of the odd values (Ask::OddClock), or raw bits. The clock starts at 12:00.
enum ClockKind : std::uint32_t { kSameClock, kClockForward, kOddClock, kRawClock };
inline constexpr std::uint32_t kMaxClockStep = 63;

// Ask::Polls: isModelLoaded answers 0 this many times after the request; kNeverLoads: always,
// until the run's wait budget is spent.
inline constexpr std::uint32_t kNeverLoads = 255;
inline constexpr std::uint32_t kMostPolls = kNeverLoads - 1;

class InputAnswers {
public:
    explicit InputAnswers(Choices& choices) : in_(choices) {}

    hookkit::Answer answer(const hookkit::Call& call);
    // The run's wait budget is spent: from now on every model loads at its next poll.
    void spendBudget() { budgetSpent_ = true; }
    // A handle whose peds have all been deleted and that no answer has handed out since.
    bool isDeleted(std::uint32_t handle) const;

private:
    std::uint32_t word();
    std::uint32_t raw() { return in_.pick(Ask::Raw, 0xFFFFFFFFu); }
    std::uint32_t earlier(const std::vector<std::uint32_t>& values);
    std::uint32_t flag();
    float real();
    std::int32_t clock(std::int32_t& last);
    // A handle the host hands out: a ped created, the player's ped or id.
    std::uint32_t issue(bool creates);

    Choices& in_;
    bool budgetSpent_ = false;
    hookkit::ModelPolls modelPolls_;
    std::int32_t hour_ = 12;
    std::int32_t minute_ = 0;
    std::vector<std::uint32_t> handles_;  // createPed answers, oldest first
    std::vector<std::uint32_t> hashes_;   // hashString answers, oldest first
    // Living peds per handle; a handle at 0 has had its peds deleted since it was handed out.
    std::unordered_map<std::uint32_t, int> living_;
};

}  // namespace fuzz
