// An in-process script hook for benchmarks. It dispatches natives the way a real hook does:
// init stores the hash, each push appends a slot, the call looks the hash up in a hash table of
// handlers and runs a trivial one that writes a plausible result. No recording, no I/O.
// scriptWait returns at once: the ticks measured here do not wait.
#pragma once

#include <cstdint>

namespace bench {

// The answers the handlers give.
struct World {
    float playerX = 0, playerY = 0, playerZ = 0;
    float distance = 1000.0f;  // every distanceBetween
    bool pedsDead = false;     // every isPedDead
    bool onHold = false;
};

World& world();
// Natives performed since the last reset.
std::uint64_t nativeCount();
void resetNativeCount();

}  // namespace bench
