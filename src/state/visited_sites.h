// The visited-site map: which sites have spawned an ambush since the last cooldown reset.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "data/types.h"

// hash(x) ^ hash(y) ^ hash(z), each component hashed as 64-bit FNV-1a over the four bytes of
// its float pattern, lowest byte first; -0.0 is hashed as +0.0 so equal keys hash alike.
struct Vec3Hash {
    std::uint64_t operator()(const Vec3& point) const noexcept;
};

// Site to "triggered since the last reset". Keys are site coordinates only (at most 86); entries
// start false on their first find-or-insert and are never removed.
extern std::unordered_map<Vec3, bool, Vec3Hash> g_visitedSites;

// Sets every entry back to false; the keys stay.
void clearVisitedSites();
// The map empty, keys and all, as static initialisation leaves it: for programs that link the
// plug-in logic in and run many independent cases. The plug-in itself never calls it.
void forgetVisitedSites();
