// The five member kits.
#include "data/kits.h"

// Exconfed revolvers get rifle ammunition, Dusters come unarmed, and at swamp camps the player,
// not the member, says the spawn line.
constexpr std::array<MemberKit, 5> kMemberKits = std::to_array<MemberKit>({
    {.group = SiteGroup::Duster, .relationshipGroup = "REL_GANG_ODRISCOLL",
     .weaponName = nullptr, .ammoTypeName = nullptr, .ammoCount = 0, .waitMs = 500,
     .lineName = "SPOTTED_MALE", .minVariation = 2, .maxVariation = 4, .speaker = Speaker::Member},
    {.group = SiteGroup::Exconfed, .relationshipGroup = "REL_GANG_ODRISCOLL",
     .weaponName = "WEAPON_REVOLVER_CATTLEMAN", .ammoTypeName = "AMMO_RIFLE", .ammoCount = 100, .waitMs = 500,
     .lineName = "SPOTTED_MALE", .minVariation = 1, .maxVariation = 4, .speaker = Speaker::Member},
    {.group = SiteGroup::Swamp, .relationshipGroup = "REL_GANG_ODRISCOLL",
     .weaponName = "WEAPON_BOW", .ammoTypeName = "AMMO_ARROW", .ammoCount = 20, .waitMs = 1000,
     .lineName = "RE_WILD_UNI_HEARD_HOWLA", .minVariation = 1, .maxVariation = 2, .speaker = Speaker::Player},
    {.group = SiteGroup::Inbred, .relationshipGroup = "REL_GANG_MURFREE_BROOD",
     .weaponName = "WEAPON_REVOLVER_CATTLEMAN", .ammoTypeName = "AMMO_REVOLVER", .ammoCount = 100, .waitMs = 500,
     .lineName = "SPOTTED_MALE", .minVariation = 1, .maxVariation = 4, .speaker = Speaker::Member},
    {.group = SiteGroup::Mountainman, .relationshipGroup = "REL_GANG_SKINNER_BROTHERS",
     .weaponName = "WEAPON_REVOLVER_CATTLEMAN", .ammoTypeName = "AMMO_REVOLVER", .ammoCount = 100, .waitMs = 500,
     .lineName = "SPOTTED_MALE", .minVariation = 1, .maxVariation = 4, .speaker = Speaker::Member},
});

const MemberKit& kitOf(SiteGroup group)
{
    for (const MemberKit& kit : kMemberKits) {
        if (kit.group == group)
            return kit;
    }
    return kMemberKits.front();  // not reached: the tests hold every group's kit to a row
}
