// Steering the choices and recording them as input bytes.
#include "seed_writer.h"

#include <algorithm>
#include <cmath>

#include "answers.h"
#include "hookkit/hook.h"
#include "invariants.h"

namespace fuzz {

using hookkit::Native;

namespace {

// Gives an index into kSpecialFloats: 0 for Far, the first 0.0f for Near, and the first NaN for
// NaN. If no entry matched, the index would equal the array's size.
std::uint32_t floatKind(Beat::Distance distance)
{
    if (distance == Beat::Distance::Far)
        return 0;
    const auto found = std::find_if(kSpecialFloats.begin(), kSpecialFloats.end(), [distance](float value) {
        return distance == Beat::Distance::Near ? value == 0.0f : std::isnan(value);
    });
    return static_cast<std::uint32_t>(found - kSpecialFloats.begin());
}

}  // namespace

std::uint32_t SeedWriter::steer(Ask ask, const hookkit::Call& call)
{
    const Beat& beat = beats_[beat_];
    switch (ask) {
    case Ask::HashKind: return kNameHash;
    // Only CreatePed gets a small word. Its value comes from the Small ask, which hands out the
    // handles.
    case Ask::WordKind: return call.id() == Native::CreatePed ? kSmallWord : kZero;
    // The increment comes first, so the first ped created gets handle 1, then 2, 3 and so on.
    case Ask::Small: return ++pedsCreated_;
    case Ask::FlagKind: {
        const bool yes = (call.id() == Native::IsPlayerDead && beat.playerDead) ||
                         (call.id() == Native::IsPedDead && beat.membersDead) || call.id() == Native::IsModelLoaded;
        return yes ? kTrueOne : kFalse;
    }
    case Ask::FloatKind:
        return floatKind(call.id() == Native::DistanceBetween ? beat.distance : Beat::Distance::Far);
    case Ask::ClockKind:
        // The clock moves once per beat, and only at the beat's first GetClockHours reading. Every
        // other clock reading answers the same clock.
        if (call.id() != Native::GetClockHours || beat.hoursForward == 0 || clockMoved_)
            return kSameClock;
        clockMoved_ = true;
        return kClockForward;
    case Ask::ClockStep: return beat.hoursForward;
    case Ask::Polls: return beat.modelNeverLoads ? kNeverLoads : 0;
    default: return 0;
    }
}

std::uint32_t SeedWriter::pick(Ask ask, std::uint32_t max)
{
    // Once every beat is used, the answer is 0 and no byte is recorded, which matches what an
    // exhausted input answers. Checking here also keeps steer from indexing past beats_.
    if (exhausted())
        return 0;
    const std::uint32_t value = steer(ask, hookkit::protocol().lastCall());
    if (value > max)
        failRun("seed writer: choice " + std::to_string(value) + " beyond " + std::to_string(max));
    // As many bytes as the range needs, the most significant read first.
    int bytes = 0;
    // Example: max 300 needs two bytes (300 >> 8 is 1, 300 >> 16 is 0), so the value 260 is
    // recorded as 0x01 then 0x04. A max of 0 records no byte at all.
    while (bytes < 4 && (max >> (8 * bytes)) > 0)
        ++bytes;
    for (int i = bytes - 1; i >= 0; --i)
        bytesRead_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return value;
}

void SeedWriter::tickEnded(int)
{
    // After a beat's last tick, the next beat begins. clockMoved_ is cleared so the new beat may
    // move the clock once of its own.
    if (++tickOfBeat_ < beats_[beat_].ticks)
        return;
    ++beat_;
    tickOfBeat_ = 0;
    clockMoved_ = false;
}

// The bytes are recorded in reading order and returned reversed.
std::vector<std::uint8_t> SeedWriter::input() const
{
    // InputChoices reads from the back.
    return {bytesRead_.rbegin(), bytesRead_.rend()};
}

}  // namespace fuzz
