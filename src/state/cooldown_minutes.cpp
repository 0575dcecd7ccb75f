// The build variant's cooldown; the build compiles this file once per variant.
#include "state/ambush_state.h"

#ifndef CAMPSPAWN_COOLDOWN_MINUTES
#error "CAMPSPAWN_COOLDOWN_MINUTES must name the variant's cooldown in in-game minutes"
#endif

const std::int32_t kCooldownMinutes = CAMPSPAWN_COOLDOWN_MINUTES;
