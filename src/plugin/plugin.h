// The plug-in shell: the script loop, the ambush tick and the end of an ambush.
//
// Control enters the plug-in only through DllMain (from the loader) and scriptMain (from the
// script hook, on its script fiber). Everything below runs on that fiber.
#pragma once

#include <cstdint>

#include "data/types.h"

// ---- entry.cpp ----
// The script: seeds the C generator, then ticks and yields one frame, forever.
void scriptMain();

// ---- tick.cpp ----
// One pass of the plug-in's logic; waits inside while models load, members spawn and lines play.
void ambushTick();

// ---- resolution.cpp ----
// Plays the victory lines once per cycle when every registered member is dead.
void checkVictory();
// Deletes dead members farther than kCorpseClearRadius; the first time per cycle, with the
// departure lines of the body's group.
void clearDistantCorpses();
// The group whose model this is; any model not compared falls to Duster.
SiteGroup groupOfModel(std::uint32_t model);
