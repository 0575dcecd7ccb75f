// The ambush tick: hold test, corpse clearance, cooldown, player death or the far purge, the
// site scan that may spawn one ambush and plays the approach lines, and the victory check.
#include "data/radii.h"
#include "data/sites.h"
#include "host/game_ops.h"
#include "plugin/plugin.h"
#include "spawn/spawner.h"
#include "speech/lines.h"
#include "state/ambush_state.h"
#include "state/visited_sites.h"

namespace {

// Five members of the group at the site, then the bookkeeping that blocks further scans.
void spawnAmbush(const SiteGroupRow& row, const Vec3& site)
{
    const MemberKit& kit = kitOf(row.kit);
    const std::uint32_t model = hashString(memberModelName(row, site));
    loadModelBlocking(model);
    for (const Vec3& offset : kSpawnFormation)
        spawnGangMember(kit, model, site.x + offset.x, site.y + offset.y, site.z + offset.z);
    if (row.releaseModelAfterAmbush)
        releaseModel(model);

    g_ambushActive = true;
    g_visitedSites[site] = true;
    // The clock is read anew: the members' waits have let it move on since the tick began.
    const std::int32_t hour = getClockHours();
    const std::int32_t minute = getClockMinutes();
    startCooldown(hour, minute);
}

// Plays the group's approach sequence if the player is within kApproachRadius of `site` and no
// approach sequence has played this cycle, then marks it said. The distance is measured on
// every call, before the flag is looked at.
void approachLines(SiteGroup group, const Vec3& site)
{
    const HostVector3 player = getEntityPosition(getPlayerPed());
    const float distance = distanceBetween(player.x, player.y, player.z, site.x, site.y, site.z);
    if (distance > kApproachRadius || g_approachLinesSaid)
        return;
    sayLines(linesOf(group).approach);
    g_approachLinesSaid = true;
}

// Deletes members farther than kDespawnRadius from the player; a member at exactly that
// distance stays. One player position serves the whole walk.
void despawnFarMembers(const HostVector3& player)
{
    for (std::size_t i = 0; i < g_spawned.size();) {
        const HostVector3 member = getEntityPosition(g_spawned[i].ped);
        const float distance = distanceBetween(player.x, player.y, player.z, member.x, member.y, member.z);
        if (distance > kDespawnRadius)
            deleteSpawned(i);  // the next record moves into place i
        else
            ++i;
    }
}

// Walks every group in scan order. In each, the first site in reach is the group's only
// candidate this tick, even when it has triggered already. No spatial index: one distance
// native per site passed over.
void scanSites()
{
    // One position for the whole scan, however long an earlier group's spawn and lines take.
    const HostVector3 player = getEntityPosition(getPlayerPed());
    for (const SiteGroupRow& row : kSiteGroups) {
        const Vec3* chosen = nullptr;
        for (const Vec3& site : row.sites) {
            if (distanceBetween(player.x, player.y, player.z, site.x, site.y, site.z) < kTriggerRadius) {
                chosen = &site;
                break;
            }
        }
        if (chosen == nullptr)
            continue;
        if (!g_ambushActive && !g_visitedSites[*chosen])
            spawnAmbush(row, *chosen);
        approachLines(row.group, *chosen);
    }
}

}  // namespace

void ambushTick()
{
    if (isGameOnHold())
        return;

    clearDistantCorpses();

    const std::int32_t hour = getClockHours();
    const std::int32_t minute = getClockMinutes();
    if (cooldownRunsOut(hour, minute))
        resetAmbushCycle();

    const std::uint32_t player = getPlayerId();
    if (isPlayerDead(player)) {
        // The ambush dissolves with the player. Nothing spawns at a dead player's feet: the
        // scan waits for the first tick with the player alive.
        while (!g_spawned.empty())
            deleteSpawned(0);
        g_ambushActive = false;
        checkVictory();
        return;
    }

    despawnFarMembers(getEntityPosition(getPlayerPed()));
    if (!g_ambushActive)
        scanSites();
    checkVictory();
}
