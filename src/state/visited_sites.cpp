// The visited-site map and its hash.
#include "state/visited_sites.h"

#include <bit>

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xCBF29CE484222325;
constexpr std::uint64_t kFnvPrime = 0x100000001B3;

std::uint64_t hashComponent(float component)
{
    // Both zeros compare equal to 0.0f, so the bit pattern of -0.0 never reaches the loop.
    const std::uint32_t pattern = component == 0.0f ? 0u : std::bit_cast<std::uint32_t>(component);
    std::uint64_t hash = kFnvOffsetBasis;
    // Shifting picks bytes by value, so the hash does not depend on the target's byte order in
    // memory.
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (pattern >> shift) & 0xFFu;
        hash *= kFnvPrime;
    }
    return hash;
}

}  // namespace

std::uint64_t Vec3Hash::operator()(const Vec3& point) const noexcept
{
    // XOR gives the same result whatever the order of the three components.
    return hashComponent(point.x) ^ hashComponent(point.y) ^ hashComponent(point.z);
}

std::unordered_map<Vec3, bool, Vec3Hash> g_visitedSites;

void clearVisitedSites()
{
    // Only the values change; later lookups find the existing keys.
    for (auto& entry : g_visitedSites)
        entry.second = false;
}

void forgetVisitedSites() { g_visitedSites.clear(); }
