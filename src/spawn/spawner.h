// Member kits and the gang member spawner: one spawner reads whichever kit row it is given.
#pragma once

#include <cstdint>

#include "data/types.h"

// Who says a kit's spawn line.
enum class Speaker { Member, Player };

// Everything in which the members of one group differ from another's.
struct MemberKit {
    SiteGroup group;                // the group the kit is named after; Bandito borrows Mountainman's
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

extern const MemberKit kDusterKit;
extern const MemberKit kExconfedKit;
extern const MemberKit kSwampKit;
extern const MemberKit kInbredKit;
extern const MemberKit kMountainmanKit;  // also the Bandito group's

// Creates one hostile member from an already loaded model at (x, y, z): groups, blips, sets up
// and arms it, has its line said, sets it to fight the player, registers it in g_spawned and
// releases the model. Returns the new ped's handle.
std::uint32_t spawnGangMember(const MemberKit& kit, std::uint32_t model, float x, float y, float z);
