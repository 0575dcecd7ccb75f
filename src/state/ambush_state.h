// The ambush state besides the visited-site map: the spawn registry, the once-per-cycle flags
// and the cooldown that makes every site live again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One member the plug-in created and still answers for. The handle lives in the record itself
// because deletePed is handed its address.
struct SpawnRecord {
    std::uint32_t ped;
};

// Members in creation order. Records of an earlier ambush may still be here when the next
// ambush appends its five.
extern std::vector<SpawnRecord> g_spawned;

extern bool g_ambushActive;        // an ambush is under way; blocks the site scan
extern bool g_approachLinesSaid;   // an approach sequence has played this cycle
extern bool g_victoryLinesSaid;    // a victory sequence has played this cycle
extern bool g_departureLinesSaid;  // a departure sequence has played this cycle

// In-game minutes after a spawn at which every site and line sequence becomes available again.
// Fixed at build time: 360, 480, 720, 1440, 2880 or 4320, one library per value.
extern const std::int32_t kCooldownMinutes;

// The cooldown count: in-game minutes the clock has moved forward since the last spawn. It runs
// from a spawn until it reaches kCooldownMinutes, then stops until the next spawn.
extern bool g_cooldownRunning;
extern std::int32_t g_cooldownCounted;
extern std::int32_t g_cooldownLastReading;  // minute of the day at the previous clock reading
// A reset has happened since the last spawn; the next spawn clears the line flags again.
extern bool g_cycleResetSinceSpawn;

// Deletes the member of record `index` (by the address of its handle) and erases the record;
// the records behind it move up one place in unchanged order.
void deleteSpawned(std::size_t index);

// The clock reading after a spawn: starts a new cooldown count at 0 from it; the first spawn
// after a reset also clears the line flags.
void startCooldown(std::int32_t hour, std::int32_t minute);

// A later clock reading: adds how far the clock moved forward and reports true, once, when the
// count reaches kCooldownMinutes.
bool cooldownRunsOut(std::int32_t hour, std::int32_t minute);

// The cooldown reset: no ambush active, every site untriggered, every line sequence available.
void resetAmbushCycle();

// The registry, the flags and the cooldown count as static initialisation leaves them, for
// programs that link the plug-in logic in and run many independent cases (the tests, the
// fuzzer). The plug-in itself never calls it.
void resetAmbushState();
