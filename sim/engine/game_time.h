// Game time as the world plays it: frames of 1/30 s, the limit no run goes beyond, how fast the
// player moves and a sleep runs the clock, when something happened (Stamp), and the frame rule,
// what one frame does with the clock, the player and the fight. The world plays frames by this
// rule and the scenario's plan counts frames by it.
#pragma once

#include <algorithm>
#include <cmath>

#include "data/types.h"

inline constexpr int kFramesPerSecond = 30;
// No run goes on longer than this, whatever the scenario: 30 days of game time.
inline constexpr long long kMaxFrames = 30LL * 24 * 3600 * kFramesPerSecond;
// Without an end set, a run goes on this long after the last event and waypoint.
inline constexpr int kTailSeconds = 60;
// A sleep runs the in-game clock this many minutes a frame (30 in-game minutes a second of game
// time), as the game fast-forwards it; meanwhile the player and the fight stand still.
inline constexpr int kSleepMinutesPerFrame = 1;
// Units per second of game time.
inline constexpr double kWalkSpeed = 1.5;
inline constexpr double kRideSpeed = 7.0;

// When something happened: game time since the start, and the in-game clock.
struct Stamp {
    double seconds = 0;
    int day = 1;
    int hour = 0;
    int minute = 0;
};

// The frame in which something due at `seconds` of game time happens: the first frame whose end
// is not earlier (frames count from 1).
inline long long frameAt(double seconds)
{
    return std::max(1LL, static_cast<long long>(std::ceil(seconds * kFramesPerSecond)));
}

// Whether something due at `seconds` has happened by the end of `frame`: frameAt(seconds) <= frame,
// without rounding, as the world asks it every frame.
inline bool dueBy(double seconds, long long frame)
{
    return seconds * kFramesPerSecond <= static_cast<double>(frame);
}

// What a frame does. Held: on hold, nothing moves and the clock stands still. Asleep: the clock
// runs fast; the player, his route and the fight stand still. Otherwise the clock runs at its
// pace and the fight goes on; the player moves along his route only while alive.
enum class FrameUse { Held, Sleep, Move, Still };
constexpr FrameUse frameUse(bool held, bool asleep, bool dead)
{
    if (held)
        return FrameUse::Held;
    if (asleep)
        return FrameUse::Sleep;
    return dead ? FrameUse::Still : FrameUse::Move;
}

// The distance between neighbouring floats at the largest coordinate of two points: the player's
// position is single precision, so a frame's step may carry him up to that much further (or
// nowhere, when the step is under it).
inline double floatSpacing(const Vec3& a, const Vec3& b)
{
    const float largest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y),
                                    std::fabs(b.z)});
    return double(std::nextafter(largest, INFINITY)) - largest;
}

// The game stays on hold for good: it is on hold, no event is left that could lift the hold, and
// no end is set. The world then stands still for ever, and the run could never finish.
constexpr bool onHoldForGood(bool onHold, bool eventsLeft, bool endSet)
{
    return onHold && !eventsLeft && !endSet;
}
