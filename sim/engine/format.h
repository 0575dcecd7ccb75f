// How the simulator writes numbers, times and places in its lines, messages and drawings.
#pragma once

#include <string>

#include "data/types.h"
#include "game_time.h"

// The ways a number is written, all through formatNumber:
//   Coordinate  at most three decimals, no trailing zeros, no "-0": "-857.478", "30";
//   Pixels      one decimal, always: "12.0", as the map's drawing gives its positions;
//   Figure      three significant digits: "0.00167", for small figures in messages.
enum class NumberStyle { Coordinate, Pixels, Figure };
std::string formatNumber(double value, NumberStyle style = NumberStyle::Coordinate);

// A point as "(x, y, z)", each a Coordinate.
std::string place(const Vec3& p);
// "1:02:03.4" for 3723.4 seconds.
std::string formatGameTime(double seconds);
// The in-game clock of a stamp: "day 1 10:25".
std::string formatClock(const Stamp& stamp);
// A span of game time for messages: "30 days" when whole days, else as formatGameTime.
std::string formatLimit(long long frames);
