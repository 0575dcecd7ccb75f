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

// True when `rows`, a table pairing site groups with their data, has a row for every group.
template <class Rows>
constexpr bool everyGroupHasARow(const Rows& rows)
{
    for (std::size_t g = 0; g < kSiteGroupCount; ++g) {
        bool found = false;
        for (const auto& row : rows)
            found = found || row.group == static_cast<SiteGroup>(g);
        if (!found)
            return false;
    }
    return true;
}
