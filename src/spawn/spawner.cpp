// The gang member spawner: one function for every kit, and the model load before it.
#include "spawn/spawner.h"

#include "host/game_ops.h"
#include "host/script_hook.h"
#include "speech/speech.h"
#include "state/ambush_state.h"

namespace {

// Keyed per-ped settings every member gets, in this order, each with value 0.
constexpr std::int32_t kKeyedSettingKeys[] = {27, 113};

}  // namespace

void loadModelBlocking(std::uint32_t model)
{
    requestModel(model);
    while (!isModelLoaded(model))
        scriptWait(0);
}

std::uint32_t spawnGangMember(const MemberKit& kit, std::uint32_t model, float x, float y, float z)
{
    const std::uint32_t ped = createPed(model, x, y, z);
    pedSettingA(ped);
    setPedRelationshipGroup(ped, hashString(kit.relationshipGroup));
    addBlipForEntity(hashString("BLIP_STYLE_ENEMY"), ped);
    pedSettingB(ped);
    for (const std::int32_t key : kKeyedSettingKeys)
        pedKeyedSetting(ped, key, 0);
    if (kit.weaponName != nullptr) {
        const std::uint32_t ammo = hashString(kit.ammoTypeName);
        const std::uint32_t weapon = hashString(kit.weaponName);
        giveWeaponToPed(ped, weapon, kit.ammoCount, ammo);
    }
    // The game runs on meanwhile with the member set up but not yet fighting.
    scriptWait(kit.waitMs);
    if (kit.speaker == Speaker::Member)
        speakLine(ped, kit.lineName, kit.minVariation, kit.maxVariation);
    else
        sayLine(kit.lineName, kit.minVariation, kit.maxVariation);
    startPedCombat(ped, getPlayerPed());
    g_spawned.push_back({ped});
    releaseModel(model);
    return ped;
}
