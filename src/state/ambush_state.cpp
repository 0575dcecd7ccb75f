// Spawn registry, flags and cooldown count.
#include "state/ambush_state.h"

#include "host/game_ops.h"
#include "state/visited_sites.h"

std::vector<SpawnRecord> g_spawned;

bool g_ambushActive = false;
bool g_approachLinesSaid = false;
bool g_victoryLinesSaid = false;
bool g_departureLinesSaid = false;

bool g_cooldownRunning = false;
std::int32_t g_cooldownCounted = 0;
std::int32_t g_cooldownLastReading = 0;
bool g_cycleResetSinceSpawn = false;

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// hour * 60 + minute reduced to 0..1439, for any 32-bit values a host may return.
std::int32_t minuteOfDay(std::int32_t hour, std::int32_t minute)
{
    const std::int64_t total = (static_cast<std::int64_t>(hour) * 60 + minute) % kMinutesPerDay;
    return static_cast<std::int32_t>(total < 0 ? total + kMinutesPerDay : total);
}

// The three once-per-cycle line flags back to false.
void clearLineFlags()
{
    g_approachLinesSaid = false;
    g_victoryLinesSaid = false;
    g_departureLinesSaid = false;
}

}  // namespace

void deleteSpawned(std::size_t index)
{
    deletePed(&g_spawned[index].ped);
    g_spawned.erase(g_spawned.begin() + static_cast<std::ptrdiff_t>(index));
}

void startCooldown(std::int32_t hour, std::int32_t minute)
{
    g_cooldownRunning = true;
    g_cooldownCounted = 0;
    g_cooldownLastReading = minuteOfDay(hour, minute);
    // Lines earned by the old ambush's bodies after the reset must not silence the new ambush.
    if (g_cycleResetSinceSpawn) {
        clearLineFlags();
        g_cycleResetSinceSpawn = false;
    }
}

bool cooldownRunsOut(std::int32_t hour, std::int32_t minute)
{
    if (!g_cooldownRunning)
        return false;
    // The clock only moves forward: a reading behind the previous one is taken as past midnight.
    const std::int32_t reading = minuteOfDay(hour, minute);
    const auto step =
        static_cast<std::int32_t>((reading - g_cooldownLastReading + kMinutesPerDay) % kMinutesPerDay);
    g_cooldownLastReading = reading;
    g_cooldownCounted += step;
    if (g_cooldownCounted < kCooldownMinutes)
        return false;
    g_cooldownRunning = false;
    return true;
}

void resetAmbushCycle()
{
    g_ambushActive = false;
    clearVisitedSites();
    clearLineFlags();
    g_cycleResetSinceSpawn = true;
}

void resetAmbushState()
{
    g_spawned.clear();
    g_spawned.shrink_to_fit();
    g_ambushActive = g_approachLinesSaid = g_victoryLinesSaid = g_departureLinesSaid = false;
    g_cooldownRunning = false;
    g_cooldownCounted = g_cooldownLastReading = 0;
    g_cycleResetSinceSpawn = false;
}
