// The member kits: everything in which the members of one group differ from another's, one row
// per kit. The spawner (spawn/spawner.h) reads whichever row it is given.
#pragma once

#include <array>
#include <cstdint>

#include "data/types.h"

// Who says a kit's spawn line.
enum class Speaker { Member, Player };

struct MemberKit {
    SiteGroup group;                // the group the kit is named after; a group row names its kit so
    const char* relationshipGroup;  // the host's relationship group name
    const char* weaponName;         // nullptr: the member gets no weapon
    const char* ammoTypeName;       // ammo given with the weapon
    std::int32_t ammoCount;
    std::uint32_t waitMs;           // pause after set-up, before the line
    const char* lineName;           // the line said as the member appears
    std::int32_t minVariation;
    std::int32_t maxVariation;
    Speaker speaker;
};

// The five kits; the Bandito group has none of its own and borrows Mountainman's.
extern const std::array<MemberKit, 5> kMemberKits;

// The kit named after `group`.
const MemberKit& kitOf(SiteGroup group);
