// Where the fuzz host's answers come from: choices read from the input or made by the seed writer.
// Each choice is a number in a range, tagged with what it decides.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// What a choice decides; the answers (answers.h) name the values of the kinds.
enum class Ask : std::uint8_t {
    WordKind,   // which kind of 32-bit handle, hash, id or random value
    Raw,        // 32 raw bits
    Small,      // a small number
    Earlier,    // which of the values answered before
    HashKind,   // a name's own hash, or any value
    FlagKind,   // false, or which kind of true
    FloatKind,  // which special float, or raw bits
    ClockKind,  // the clock stays, moves forward, jumps to an odd value or takes raw bits
    ClockStep,  // how far it moves forward
    OddClock,   // which odd value
    Polls,      // how many polls a requested model takes to load, or never
};

class Choices {
public:
    virtual ~Choices() = default;
    // A value from 0 to max.
    virtual std::uint32_t pick(Ask ask, std::uint32_t max) = 0;
    // Nothing is left to choose: every further pick gives 0.
    virtual bool exhausted() = 0;
};

// The fuzz input, read as FuzzedDataProvider reads integers in a range: from the back, as many
// bytes as the range needs, the first byte read the most significant.
class InputChoices final : public Choices {
public:
    InputChoices(const std::uint8_t* data, std::size_t size) : provider_(data, size) {}
    std::uint32_t pick(Ask, std::uint32_t max) override
    {
        return provider_.ConsumeIntegralInRange<std::uint32_t>(0, max);
    }
    bool exhausted() override { return provider_.remaining_bytes() == 0; }

private:
    FuzzedDataProvider provider_;
};

}  // namespace fuzz
