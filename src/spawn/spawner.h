// The gang member spawner: one spawner reads whichever kit row (data/kits.h) it is given, and
// the model load that comes before it.
#pragma once

#include <cstdint>

#include "data/kits.h"

// Requests the model, then polls once per frame until the host reports it loaded. There is no
// time-out: a model that never loads keeps the script here while the game runs on.
void loadModelBlocking(std::uint32_t model);

// Creates one hostile member from an already loaded model at (x, y, z): groups, blips, sets up
// and arms it, has its line said, sets it to fight the player, registers it in g_spawned and
// releases the model. Returns the new ped's handle.
std::uint32_t spawnGangMember(const MemberKit& kit, std::uint32_t model, float x, float y, float z);
