// Answers made of choices.
#include "answers.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "hookkit/names.h"

namespace fuzz {

using hookkit::Answer;
using hookkit::Native;

// Each of 50, 100 and 150 sits between its nearest float below and above, so a comparison against
// it is tried just under, at and just over. real() treats size() as the raw-bits kind, so adding
// an entry moves that index, and the header's declared size must change with it.
const std::array<float, 22> kSpecialFloats = {
    1000.0f, 0.0f, -0.0f,
    std::nextafter(50.0f, 0.0f), 50.0f, std::nextafter(50.0f, 100.0f),
    std::nextafter(100.0f, 0.0f), 100.0f, std::nextafter(100.0f, 200.0f),
    std::nextafter(150.0f, 0.0f), 150.0f, std::nextafter(150.0f, 200.0f),
    std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::signaling_NaN(),
    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
    FLT_MAX, -FLT_MAX, std::numeric_limits<float>::denorm_min(), 1e30f, -1.0f,
};

namespace {

// These are the int32 limits, -1, and values at and just past the hour and minute ranges. clock()
// picks an index from 0 to size() - 1, so every entry can be reached.
const std::array<std::int32_t, 10> kOddClocks = {INT_MIN, INT_MAX, -1, 24, 60, 23, 59, 1440, -1440, INT_MIN + 1};

// Earlier answers kept to pick from.
constexpr std::size_t kKeptAnswers = 64;

// Once 64 values are kept, later ones are dropped, so earlier() only ever repeats the first 64,
// oldest first.
void keep(std::vector<std::uint32_t>& values, std::uint32_t value)
{
    if (values.size() < kKeptAnswers)
        values.push_back(value);
}

}  // namespace

// Picks run from 0 to kSmallWord. Values 0 to 6 are named kinds, and kSmallWord itself falls
// through to default for a second pick from 0 to 31. An exhausted input picks 0 and answers 0.
std::uint32_t InputAnswers::word()
{
    switch (in_.pick(Ask::WordKind, kSmallWord)) {
    case kZero: return 0;
    case kRawWord: return raw();
    case kOne: return 1;
    case kAllOnes: return 0xFFFFFFFFu;
    case kSignBit: return 0x80000000u;
    case kEarlierHandle: return earlier(handles_);
    case kEarlierHash: return earlier(hashes_);
    default: return in_.pick(Ask::Small, kMaxSmall);
    }
}

std::uint32_t InputAnswers::earlier(const std::vector<std::uint32_t>& values)
{
    // Before any createPed or hashString answer, kEarlierHandle and kEarlierHash still yield a
    // value: raw bits.
    if (values.empty())
        return raw();
    // The pick's maximum is size() - 1, so the index is always in range; with one kept value it is
    // always 0.
    return values[in_.pick(Ask::Earlier, static_cast<std::uint32_t>(values.size() - 1))];
}

std::uint32_t InputAnswers::flag()
{
    // Picks 0 to 3 fall to default, so half of the eight outcomes are false. 0x100 is true but has
    // a zero low byte, so it reads false if it is cut to a byte.
    switch (in_.pick(Ask::FlagKind, kTrueRaw)) {
    case kTrueOne: return 1;
    case kTrueAllOnes: return 0xFFFFFFFFu;
    case kTrueZeroLowByte: return 0x100;
    case kTrueRaw: return raw();
    default: return 0;
    }
}

float InputAnswers::real()
{
    // The maximum is 22, the array size, and exactly that value selects raw bits reinterpreted as
    // a float.
    const std::uint32_t kind = in_.pick(Ask::FloatKind, static_cast<std::uint32_t>(kSpecialFloats.size()));
    return kind < kSpecialFloats.size() ? kSpecialFloats[kind] : std::bit_cast<float>(raw());
}

std::int32_t InputAnswers::clock(std::int32_t& last)
{
    // kSameClock falls to default and returns last unchanged. last refers to hour_ or minute_, so
    // each read builds on the one before.
    switch (in_.pick(Ask::ClockKind, kRawClock)) {
    case kClockForward:
        // Adding as unsigned wraps instead of overflowing a signed int; for example, INT_MAX moved
        // forward by 1 becomes INT_MIN.
        last = static_cast<std::int32_t>(static_cast<std::uint32_t>(last) + in_.pick(Ask::ClockStep, kMaxClockStep));
        break;
    case kOddClock:
        last = kOddClocks[in_.pick(Ask::OddClock, kOddClocks.size() - 1)];
        break;
    case kRawClock:
        last = static_cast<std::int32_t>(raw());
        break;
    default:
        break;
    }
    return last;
}

std::uint32_t InputAnswers::issue(bool creates)
{
    const std::uint32_t handle = word();
    // A created handle gains a living ped and is remembered for kEarlierHandle. Handing out a
    // handle whose peds were all deleted erases its entry, so isDeleted stops reporting it.
    if (creates) {
        ++living_[handle];
        keep(handles_, handle);
    } else if (const auto found = living_.find(handle); found != living_.end() && found->second == 0) {
        living_.erase(found);
    }
    return handle;
}

bool InputAnswers::isDeleted(std::uint32_t handle) const
{
    const auto found = living_.find(handle);
    // A handle never handed out is not deleted; only an entry held at 0 counts.
    return found != living_.end() && found->second == 0;
}

Answer InputAnswers::answer(const hookkit::Call& call)
{
    switch (call.id()) {
    case Native::HashString: {
        // kNameHash returns the real hash of the call's first text, and keeping it lets a later
        // kEarlierHash word match a requested model.
        const std::uint32_t hash =
            in_.pick(Ask::HashKind, kAnyWord) == kNameHash ? hookkit::hashName(call.text(0)) : word();
        keep(hashes_, hash);
        return Answer::of(hash);
    }
    case Native::RequestModel: {
        const std::uint32_t polls = in_.pick(Ask::Polls, kNeverLoads);
        // The top pick, 255, becomes -1; picks 0 to 254 pass through as counts.
        modelPolls_.request(polls == kNeverLoads ? -1 : static_cast<int>(polls));
        return Answer::none();
    }
    case Native::IsModelLoaded: {
        // Once the budget is spent, the model is loaded before this poll, so the wait ends here.
        if (budgetSpent_)
            modelPolls_.loadNow();
        if (!modelPolls_.poll())
            return Answer::ofFlag(false);
        const std::uint32_t loaded = flag();
        // A loaded model never answers false: if flag() gives 0, the answer is 1.
        return Answer::of(loaded != 0 ? loaded : 1);
    }
    case Native::CreatePed: return Answer::of(issue(true));
    case Native::GetPlayerPed:
    case Native::GetPlayerId: return Answer::of(issue(false));
    case Native::GetEntityModel:
    case Native::RandomIntInRange: return Answer::of(word());
    case Native::IsPlayerDead:
    case Native::IsGameOnHold:
    case Native::IsPedDead: return Answer::of(flag());
    case Native::GetClockHours: return Answer::ofInt(clock(hour_));
    case Native::GetClockMinutes: return Answer::ofInt(clock(minute_));
    // x, y and z are picked in separate statements so their order is fixed. As function arguments,
    // the order would be unspecified and the same input could give different positions.
    case Native::GetEntityPosition: {
        const float x = real();
        const float y = real();
        const float z = real();
        return Answer::at(x, y, z);
    }
    case Native::DistanceBetween: return Answer::ofFloat(real());
    case Native::DeletePed: {
        // The count stops at 0 and the entry stays, marking the handle deleted for isDeleted; a
        // handle never issued is ignored here.
        if (const auto found = living_.find(*call.handlePointer(0)); found != living_.end() && found->second > 0)
            --found->second;
        return Answer::none();
    }
    default: return Answer::none();
    }
}

}  // namespace fuzz
