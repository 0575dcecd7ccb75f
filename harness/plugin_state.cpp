// The plug-in's globals, as static initialisation leaves them.
#include "plugin_state.h"

#include "state/ambush_state.h"
#include "state/visited_sites.h"

// Empties the visited sites and the spawned list, and sets every line flag and cooldown value back
// to false or 0. shrink_to_fit also asks g_spawned to release its capacity, so one case leaves no
// allocation for the next.
void resetPluginState()
{
    g_visitedSites.clear();
    g_spawned.clear();
    g_spawned.shrink_to_fit();
    g_ambushActive = g_approachLinesSaid = g_victoryLinesSaid = g_departureLinesSaid = false;
    g_cooldownRunning = false;
    g_cooldownCounted = g_cooldownLastReading = 0;
    g_cycleResetSinceSpawn = false;
}
