// Types shared by every subsystem: a point of the world and the six site groups.
#pragma once

#include <cstddef>

// A point in the host's world coordinates: three 32-bit floats x, y, z, 12 bytes.
struct Vec3 {
    float x;
    float y;
    float z;

    // Components compare as floats, so -0.0 equals +0.0.
    friend bool operator==(const Vec3&, const Vec3&) = default;
};
static_assert(sizeof(Vec3) == 12);

// The site groups, in the order the tick scans them.
enum class SiteGroup { Duster, Exconfed, Swamp, Inbred, Mountainman, Bandito };
constexpr std::size_t kSiteGroupCount = 6;
