// The five member kits: everything in which the members of one group differ from another's.
#include "spawn/spawner.h"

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
