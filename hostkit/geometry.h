// Distances in the host's world, measured the one way every host measures them: in double
// precision, and handed to the plug-in as a float.
#pragma once

#include <cmath>

#include "data/types.h"

namespace hostkit {

inline double distance(const Vec3& a, const Vec3& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// What the distance native answers.
inline float hostDistance(const Vec3& a, const Vec3& b) { return static_cast<float>(distance(a, b)); }

}  // namespace hostkit
