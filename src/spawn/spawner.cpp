// The five member kits and the spawner that reads them.
#include "spawn/spawner.h"

#include "host/game_ops.h"
#include "host/script_hook.h"
#include "speech/speech.h"
#include "state/ambush_state.h"

// The kits differ only in these rows. Exconfed revolvers get rifle ammunition, and at swamp
// camps the player, not the member, says the spawn line.
constexpr MemberKit kDusterKit = {
    .group = SiteGroup::Duster, .relationshipGroup = "REL_GANG_ODRISCOLL",
    .weaponName = nullptr, .ammoTypeName = nullptr, .ammoCount = 0, .waitMs = 500,
    .lineName = "SPOTTED_MALE", .minVariation = 2, .maxVariation = 4, .speaker = Speaker::Member};
constexpr MemberKit kExconfedKit = {
    .group = SiteGroup::Exconfed, .relationshipGroup = "REL_GANG_ODRISCOLL",
    .weaponName = "WEAPON_REVOLVER_CATTLEMAN", .ammoTypeName = "AMMO_RIFLE", .ammoCount = 100, .waitMs = 500,
    .lineName = "SPOTTED_MALE", .minVariation = 1, .maxVariation = 4, .speaker = Speaker::Member};
constexpr MemberKit kSwampKit = {
    .group = SiteGroup::Swamp, .relationshipGroup = "REL_GANG_ODRISCOLL",
    .weaponName = "WEAPON_BOW", .ammoTypeName = "AMMO_ARROW", .ammoCount = 20, .waitMs = 1000,
    .lineName = "RE_WILD_UNI_HEARD_HOWLA", .minVariation = 1, .maxVariation = 2, .speaker = Speaker::Player};
constexpr MemberKit kInbredKit = {
    .group = SiteGroup::Inbred, .relationshipGroup = "REL_GANG_MURFREE_BROOD",
    .weaponName = "WEAPON_REVOLVER_CATTLEMAN", .ammoTypeName = "AMMO_REVOLVER", .ammoCount = 100, .waitMs = 500,
    .lineName = "SPOTTED_MALE", .minVariation = 1, .maxVariation = 4, .speaker = Speaker::Member};
constexpr MemberKit kMountainmanKit = {
    .group = SiteGroup::Mountainman, .relationshipGroup = "REL_GANG_SKINNER_BROTHERS",
    .weaponName = "WEAPON_REVOLVER_CATTLEMAN", .ammoTypeName = "AMMO_REVOLVER", .ammoCount = 100, .waitMs = 500,
    .lineName = "SPOTTED_MALE", .minVariation = 1, .maxVariation = 4, .speaker = Speaker::Member};

namespace {

// Keyed per-ped settings every member gets, in this order, each with value 0.
constexpr std::int32_t kKeyedSettingKeys[] = {27, 113};

}  // namespace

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
