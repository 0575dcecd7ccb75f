// The soak's scenario generator: from a seed, a long ride from site to site across the map,
// arriving just inside or outside the trigger radius, with members killed, the player's deaths
// and respawns, pauses, sleeps of up to 80 hours and the clock set back.
#pragma once

#include <cstdint>

#include "engine/scenario.h"

// A scenario of `frames` frames on the variant of `variantHours`.
Scenario makeSoakScenario(std::uint64_t seed, int variantHours, long long frames);
