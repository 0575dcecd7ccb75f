// The end of an ambush from the player's side: the victory lines once every member is dead,
// and the clearing of bodies the player has left behind.
#include <array>

#include "data/radii.h"
#include "host/game_ops.h"
#include "plugin/plugin.h"
#include "speech/lines.h"
#include "state/ambush_state.h"

namespace {

struct ModelGroup {
    const char* modelName;
    SiteGroup group;
};

// Compared in this order; the first equal hash decides. The Duster models are not compared:
// they, and any unknown model, fall through to Duster.
constexpr auto kModelGroups = std::to_array<ModelGroup>({
    {"g_m_m_unibanditos_01",    SiteGroup::Bandito},
    {"g_m_m_uniinbred_01",      SiteGroup::Inbred},
    {"g_m_y_uniexconfeds_01",   SiteGroup::Exconfed},
    {"g_m_m_uniswamp_01",       SiteGroup::Swamp},
    {"g_m_m_unimountainmen_01", SiteGroup::Mountainman},
});

}  // namespace

SiteGroup groupOfModel(std::uint32_t model)
{
    for (const ModelGroup& row : kModelGroups) {
        if (hashString(row.modelName) == model)
            return row.group;
    }
    return SiteGroup::Duster;
}

void checkVictory()
{
    if (g_victoryLinesSaid || g_spawned.empty())
        return;
    for (const SpawnRecord& record : g_spawned) {
        if (!isPedDead(record.ped))
            return;
    }
    // After a reset the registry can hold two ambushes; the oldest member names the group.
    victoryLines(groupOfModel(getEntityModel(g_spawned.front().ped)));
    g_victoryLinesSaid = true;
}

void clearDistantCorpses()
{
    // One position for the whole pass, also after a departure sequence has waited.
    const HostVector3 player = getEntityPosition(getPlayerPed());
    for (std::size_t i = 0; i < g_spawned.size();) {
        const std::uint32_t ped = g_spawned[i].ped;
        if (!isPedDead(ped)) {
            ++i;
            continue;
        }
        const HostVector3 body = getEntityPosition(ped);
        if (!(distanceBetween(player.x, player.y, player.z, body.x, body.y, body.z) > kCorpseClearRadius)) {
            ++i;
            continue;
        }
        const std::uint32_t model = getEntityModel(ped);  // read while the ped still exists
        deleteSpawned(i);                                 // the next record moves into place i
        if (!g_departureLinesSaid) {
            departureLines(groupOfModel(model));
            g_departureLinesSaid = true;
        }
    }
}
