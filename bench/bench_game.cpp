// The benchmarks' host and its answers.
#include "bench_game.h"

#include "hookkit/hook.h"

namespace bench {

using hookkit::Answer;
using hookkit::Native;

namespace {

constexpr std::uint32_t kPlayerPed = 1000;
constexpr std::uint32_t kPlayerId = 7;
constexpr std::uint32_t kAnyHash = 0x1234567u;  // every hashString and getEntityModel

}  // namespace

Answer BenchGame::answer(const hookkit::Call& call)
{
    ++natives;
    // The recording vector is not owned here; it is only appended to while the pointer is set.
    if (recording != nullptr) [[unlikely]]
        record(call);
    switch (call.id()) {
    case Native::HashString:
    case Native::GetEntityModel: return Answer::of(kAnyHash);
    case Native::IsModelLoaded: return Answer::ofFlag(true);
    // Handles count up from nextPed, 101 by default: the first createPed gets 101, the next 102,
    // and nothing here resets it.
    case Native::CreatePed: return Answer::of(nextPed++);
    case Native::GetPlayerPed: return Answer::of(kPlayerPed);
    case Native::GetPlayerId: return Answer::of(kPlayerId);
    case Native::IsPlayerDead: return Answer::ofFlag(false);
    case Native::IsGameOnHold: return Answer::ofFlag(onHold);
    case Native::GetClockHours: return Answer::ofInt(hour);
    case Native::GetClockMinutes: return Answer::ofInt(minute);
    case Native::GetEntityPosition: return Answer::at(0, 0, 0);
    case Native::DistanceBetween: return Answer::ofFloat(distance);
    case Native::IsPedDead: return Answer::ofFlag(pedsDead);
    // Answers the call's first 32-bit argument as the result.
    case Native::RandomIntInRange: return Answer::ofInt(call.i32(0));
    // Natives with no result, and any id not listed above, answer none; they are still counted.
    default: return Answer::none();
    }
}

void BenchGame::record(const hookkit::Call& call) { recording->push_back(call); }

void BenchGame::fault(const std::string& what)
{
    // Only the first fault's message is kept. Later faults only raise the count: the first sets
    // faults to 1 and stores its text, and the second leaves the text as it was.
    if (faults++ == 0)
        firstFault = what;
}

BenchGame& host()
{
    // Created once, with the thread-safe initialization of a function-local static, and installed
    // into the hook before the first reference is returned. It is never deleted, so it outlives
    // every script that calls into it.
    static BenchGame* const installed = [] {
        auto* made = new BenchGame();
        hookkit::installHost(made);
        return made;
    }();
    return *installed;
}

}  // namespace bench
