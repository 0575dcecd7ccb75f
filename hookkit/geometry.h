// Distances in the host's world, measured the one way every host measures them: in double
// precision, and handed to the plug-in as a float. A point is anything with float members x, y
// and z, so the kit needs no type of the plug-in's.
#pragma once

#include <cmath>

namespace hookkit {

template <class Point>
double distance(const Point& a, const Point& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// What the distance native answers.
template <class Point>
float hostDistance(const Point& a, const Point& b)
{
    return static_cast<float>(distance(a, b));
}

}  // namespace hookkit
