// The variant's cooldown in the WebAssembly build, where one module serves every variant: the
// JavaScript that instantiates the module gives the cooldown in minutes (cooldownMinutes on the
// module object) before static initialisation reads it here, and each run gets an instance of its
// own. An instance given none holds 0.
#include <emscripten.h>

#include "state/ambush_state.h"

EM_JS(int, campspawn_cooldown_minutes, (), { return Module['cooldownMinutes'] | 0; });

const std::int32_t kCooldownMinutes = campspawn_cooldown_minutes();
